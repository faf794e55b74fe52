#pragma once

#include <QByteArray>
#include <QIODevice>

namespace Zandrel {

// Reads a PNG file from a device, leaving out its text chunks (tEXt, zTXt and
// iTXt): Qt's reader converts every text chunk into the image's text, several
// copies of it, so that a small file with a long comment took gigabytes. The
// pixels and every other chunk pass unchanged; the text chunks are skipped unread.
class PngWithoutText : public QIODevice {
public:
    // The source is read from its current position, which is the file's start.
    explicit PngWithoutText(QIODevice& source);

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
};

} // namespace Zandrel
