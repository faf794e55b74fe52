// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/io/PngRowData.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QIODevice>
#include <QSize>

#include <memory>

namespace Zandrel {

// A PNG file from a device, as Qt's reader is given it. Its text chunks (tEXt,
// zTXt and iTXt) are left out, skipped unread: the reader converts every text
// chunk into the image's text, several copies of it, so that a small file with a
// long comment took gigabytes. Its pixel data ends with the image's rows: IDAT
// chunks after the compressed stream's end are left out too, and data that
// inflates to more than the rows ends the file there, as RunsPastItsRows says.
// Every other chunk passes unchanged.
class PngReaderInput : public QIODevice {
public:
    // The source is read from its current position, which is the file's start. The
    // progress is told how far into the source the reading is; told to stop, the
    // device reads no more.
    explicit PngReaderInput(QIODevice& source, Progress progress = {});

    // Whether the progress told the reading to stop.
    bool Stopped() const { return m_stopped; }

    bool isSequential() const override { return true; }

    static bool IsPng(const QByteArray& start);
    // Whether chunks of the type are text, which the device leaves out.
    static bool IsText(const QByteArray& type);
    // The size the header at the file's start declares, read from its first 24
    // bytes; empty if they are not a PNG's.
    static QSize DeclaredSize(const QByteArray& start);

    // Whether the pixel data read so far inflates to more than the image's rows;
    // where the count found it does, the file was cut.
    bool RunsPastItsRows() { return m_pastRows || (m_rows && m_rows->RunsPastTheRows()); }

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Reads the next chunk's header, skipping the chunks left out; false at the end.
    bool NextChunk();
    // Whether a chunk of this type and length is left out.
    bool LeftOut(const QByteArray& type, quint32 length) const;

    QIODevice& m_source;
    // Bytes read from the source that are still to be handed on.
    QByteArray m_header;
    // Bytes of the current chunk, with its checksum, still to come from the source.
    qint64 m_chunkLeft = 0;
    bool m_inPixelData = false;
    bool m_signatureRead = false;
    std::unique_ptr<PngRowData> m_rows;
    bool m_pastRows = false;
    const Progress m_progress;
    qint64 m_toldAt = 0;
    bool m_stopped = false;
};

} // namespace Zandrel
