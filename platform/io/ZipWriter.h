// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

class QuaZip;

namespace Zandrel {

// Writes a ZIP archive that any unzip tool reads: entries stored or deflated,
// no encryption, no ZIP64 (an archive stays below 4 GB). The device must be
// seekable: an entry is streamed and its header completed afterwards.
class ZipWriter {
public:
    explicit ZipWriter(QIODevice& device);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // An entry whose bytes are all at hand, deflated.
    Status AddDeflated(const QString& name, const QByteArray& data);
    // An entry written by |write| in as many pieces as it likes, deflated as they come.
    Status AddDeflated(const QString& name, const std::function<Status(QIODevice&)>& write);
    // An entry written as it is by |write|, for data that is compressed already.
    Status AddStored(const QString& name, const std::function<Status(QIODevice&)>& write);
    // The directory that ends the archive.
    Status Finish();

private:
    Status Add(const QString& name, int method, const std::function<Status(QIODevice&)>& write);
    // Why the archive could not be written: the device's own reason when it has one.
    Error Failure() const;
    Status WithinLimit() const;

    QIODevice& m_device;
    std::unique_ptr<QuaZip> m_zip;
};

} // namespace Zandrel
