// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>

namespace Zandrel {

// Passes writes and seeks on to a device, and notes a failed write instead of
// reporting it. Encoders then never take their error paths, some of which leak
// (Qt's PNG writer loses its row table when a write fails); the failure is
// reported once encoding is over.
class DeferredFailureDevice : public QIODevice {
public:
    explicit DeferredFailureDevice(QIODevice& target);

    bool Failed() const { return m_failed; }
    bool seek(qint64 position) override;
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 length) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    QIODevice& m_target;
    bool m_failed = false;
};

} // namespace Zandrel
