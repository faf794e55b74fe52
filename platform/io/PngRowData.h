#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

struct z_stream_s;

namespace Zandrel {

// Inflates a PNG's compressed pixel data as it passes, to tell when it holds more
// than the image's rows: a reader inflates everything after the last row to the
// end of the stream, and a few megabytes can inflate to gigabytes. The output is
// counted, not kept.
class PngRowData {
public:
    // For the image the IHDR chunk's payload describes; a payload that is not a
    // header of a known colour type and depth is left to the reader to refuse,
    // and its data is not counted.
    explicit PngRowData(const QByteArray& header);
    ~PngRowData();
    PngRowData(const PngRowData&) = delete;
    PngRowData& operator=(const PngRowData&) = delete;

    // Takes the next bytes of the IDAT chunks' payload; false from the moment they
    // inflate to more than the rows take.
    bool Take(const char* data, qint64 size);
    // Whether the compressed stream has ended: what follows holds nothing for the rows.
    bool Ended() const { return m_ended; }
    // Bytes inflated so far.
    qint64 Inflated() const { return m_inflated; }

    // The bytes of filtered rows an image of this header needs, or -1 if the header is not one.
    static qint64 RowBytes(const QByteArray& header);

private:
    std::unique_ptr<z_stream_s> m_stream;
    std::vector<unsigned char> m_scratch;
    qint64 m_needed = -1;
    qint64 m_inflated = 0;
    bool m_ended = false;
    bool m_pastRows = false;
};

} // namespace Zandrel
