#pragma once

#include "platform/Progress.h"

#include <QByteArray>
#include <QIODevice>

namespace Zandrel {

// Reads a PNG file from a device, leaving out its text chunks (tEXt, zTXt and
// iTXt): Qt's reader converts every text chunk into the image's text, several
// copies of it, so that a small file with a long comment took gigabytes. The
// pixels and every other chunk pass unchanged; the text chunks are skipped unread.
class PngWithoutText : public QIODevice {
public:
    // The source is read from its current position, which is the file's start. The
    // progress is told how far into the source the reading is; told to stop, the
    // device reads no more.
    explicit PngWithoutText(QIODevice& source, Progress progress = {});

    // Whether the progress told the reading to stop.
    bool Stopped() const { return m_stopped; }

    bool isSequential() const override { return true; }

    static bool IsPng(const QByteArray& start);

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Reads the next chunk's header, skipping text chunks; false at the end.
    bool NextChunk();

    QIODevice& m_source;
    // Bytes read from the source that are still to be handed on.
    QByteArray m_header;
    // Bytes of the current chunk, with its checksum, still to come from the source.
    qint64 m_chunkLeft = 0;
    bool m_signatureRead = false;
    const Progress m_progress;
    qint64 m_toldAt = 0;
    bool m_stopped = false;
};

} // namespace Zandrel
