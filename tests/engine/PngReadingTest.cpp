// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/Bitmap.h"
#include "platform/io/PngRowData.h"
#include "support/InflateBomb.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <limits>
#include <vector>

namespace Zandrel {
namespace {

constexpr qsizetype kChunkHeader = 8;
constexpr qsizetype kSignature = 8;

// A PNG written by libpng itself, whose rows and interlacing passes owe nothing to the reader's arithmetic.
QByteArray WrittenByLibpng(int width, int height, int depth, int colorType, bool interlaced)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        [](png_structp) {});
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(std::size_t(1) << std::min(depth, 8));
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = png_color{png_byte(i * 37), png_byte(255 - i), png_byte(i * 11)};
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> row(rowBytes);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            for (png_size_t x = 0; x < rowBytes; ++x)
                row[x] = png_byte(x * 7 + std::size_t(y) * 13);
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The IDAT chunks' payload, put together.
QByteArray PixelData(const QByteArray& png)
{
    QByteArray data;
    for (qsizetype at = kSignature; at + kChunkHeader <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + kChunkHeader, length);
        at += kChunkHeader + length + 4;
    }
    return data;
}

// How many bytes zlib inflates the data to.
qint64 InflatedSize(const QByteArray& data)
{
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    std::vector<Bytef> scratch(1 << 16);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = scratch.data();
        stream.avail_out = uInt(scratch.size());
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const qint64 size = status == Z_STREAM_END ? qint64(stream.total_out) : -1;
    inflateEnd(&stream);
    return size;
}

Result<QImage> Read(QBuffer& buffer)
{
    buffer.open(QIODevice::ReadOnly);
    return ReadBitmap(buffer);
}

// Every colour type at every depth, interlaced or not, at sizes where the
// passes and the packed rows end part-way: each opens with the pixels Qt's own
// reader gives, so the count of the rows' bytes refuses none of them.
TEST(PngReading, OpensEveryKindOfRowsWhole)
{
    struct Kind {
        int colorType;
        std::vector<int> depths;
    };
    const std::vector<Kind> kinds = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                                     {PNG_COLOR_TYPE_RGB, {8, 16}},
                                     {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
                                     {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                                     {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
    const std::vector<QSize> sizes = {{1, 1}, {3, 2}, {7, 5}, {33, 17}, {1, 40}, {40, 1}, {9, 9}};
    for (const Kind& kind : kinds)
        for (const int depth : kind.depths)
            for (const bool interlaced : {false, true})
                for (const QSize size : sizes) {
                    const QString name = QStringLiteral("type %1, depth %2, %3, %4 x %5")
                                             .arg(kind.colorType)
                                             .arg(depth)
                                             .arg(interlaced ? "interlaced" : "progressive")
                                             .arg(size.width())
                                             .arg(size.height());
                    QByteArray png = WrittenByLibpng(size.width(), size.height(), depth, kind.colorType, interlaced);
                    ASSERT_FALSE(png.isEmpty()) << qPrintable(name);
                    EXPECT_EQ(PngRowData::RowBytes(png.mid(kSignature + kChunkHeader, 13)),
                              InflatedSize(PixelData(png)))
                        << qPrintable(name);
                    QBuffer buffer(&png);
                    const Result<QImage> read = Read(buffer);
                    ASSERT_TRUE(read) << qPrintable(name) << ": " << qPrintable(read.ErrorMessage());
                    const QImage expected = QImage::fromData(png, "png").convertToFormat(read.Value().format());
                    EXPECT_TRUE(read.Value() == expected) << qPrintable(name);
                }
}

// The bomb's 16 GiB are refused with the reason after at most a megabyte
// inflated past the rows: the file is hardly read.
TEST(PngReading, RefusesDataPastTheRows)
{
    QByteArray bomb = Testing::InflateBomb(1024);
    ASSERT_GT(bomb.size(), 16'000'000);
    QBuffer buffer(&bomb);
    const Result<QImage> read = Read(buffer);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.ErrorMessage(), QStringLiteral("its pixel data goes on past its last row."));
    EXPECT_FALSE(read.GetError().notApplicable);
    EXPECT_LT(buffer.pos(), 1 << 20);

    const QByteArray data = PixelData(bomb);
    PngRowData rows(bomb.mid(kSignature + kChunkHeader, 13));
    rows.Take(data.constData(), data.size());
    EXPECT_TRUE(rows.RunsPastTheRows());
    EXPECT_GT(rows.Inflated(), PngRowData::RowBytes(Testing::PngHeader(64, 48, 8, 2)));
    EXPECT_LE(rows.Inflated(), PngRowData::RowBytes(Testing::PngHeader(64, 48, 8, 2)) + (1 << 20));
}

// Headers at the format's bounds and past them, as a damaged file may hold: the
// count stays within what a number holds, and sides the format does not allow are
// no header (the fuzzer found 0xFFFF0000 × 0xFFFF0000 at 64 bits overflowing it).
TEST(PngReading, RowBytesOfTheLargestHeadersAreCountedWithoutOverflow)
{
    constexpr qint64 kMost = std::numeric_limits<qint64>::max();
    for (const int interlace : {0, 1}) {
        EXPECT_EQ(PngRowData::RowBytes(Testing::PngHeader(0x7FFFFFFF, 0x7FFFFFFF, 16, 6, interlace)), kMost);
        EXPECT_EQ(PngRowData::RowBytes(Testing::PngHeader(0xFFFF0000, 0xFFFF0000, 16, 6, interlace)), -1);
        EXPECT_EQ(PngRowData::RowBytes(Testing::PngHeader(0x80000000, 1, 8, 0, interlace)), -1);
        EXPECT_GT(PngRowData::RowBytes(Testing::PngHeader(0x7FFFFFFF, 1, 8, 0, interlace)), 0x7FFFFFFF);
    }
}

// Pixel data chunks after the stream's end hold nothing for the rows: they are
// passed over unread, and the picture opens as it is.
TEST(PngReading, PassesOverPixelDataAfterTheStreamsEnd)
{
    const QByteArray png = WrittenByLibpng(30, 20, 8, PNG_COLOR_TYPE_RGB, false);
    const qsizetype end = png.size() - 12;
    ASSERT_EQ(png.mid(end + 4, 4), "IEND");
    QByteArray padded = png.left(end);
    for (int i = 0; i < 8; ++i)
        padded += Testing::PngChunk("IDAT", QByteArray(1 << 20, char(i)));
    padded += png.mid(end);
    QBuffer buffer(&padded);
    const Result<QImage> read = Read(buffer);
    ASSERT_TRUE(read) << qPrintable(read.ErrorMessage());
    EXPECT_TRUE(read.Value() == QImage::fromData(png, "png").convertToFormat(read.Value().format()));
}

} // namespace
} // namespace Zandrel
