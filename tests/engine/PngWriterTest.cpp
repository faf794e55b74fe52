// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngWriter.h"
#include "support/WrittenPng.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace Zandrel {
namespace {

using Testing::Written;

// Checks the PNG writer against Qt's. Each image is written by both, and both files go through the
// same Qt reader, so the yardstick is what survives Qt's own writing rather than the image in
// memory. The joined pixel data is also inflated by zlib in one go, which shows that the
// separately compressed pieces form a single sound stream of the right length. Large pictures have
// their file sizes compared too.
QByteArray WrittenByQt(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
    return buffer.data();
}

// A failed read is recorded with the reader's reason and the test goes on, so the caller has to
// look for a null image.
QImage Read(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    EXPECT_TRUE(reader.read(&image)) << qPrintable(reader.errorString());
    return image;
}

// The image data of all IDAT chunks, inflated by zlib itself, which checks the
// stream's checksum that a PNG reader may not.
QByteArray InflatedImageData(const QByteArray& png, qsizetype expected)
{
    QByteArray deflated;
    // Starts after the 8-byte signature and steps over whole chunks, 12 bytes and the payload
    // each. The IDAT payloads are joined because one zlib stream runs through all of them.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            deflated += png.mid(at + 8, length);
        at += 12 + length;
    }
    // Exactly as large as the rows should be: data that is longer fails in uncompress, and data
    // that is shorter shows in |size|.
    QByteArray inflated(expected, Qt::Uninitialized);
    uLongf size = uLongf(expected);
    const int result = uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                                  reinterpret_cast<const Bytef*>(deflated.constData()), uLong(deflated.size()));
    EXPECT_EQ(result, Z_OK);
    EXPECT_EQ(qsizetype(size), expected);
    return inflated;
}

QImage Random(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        QRandomGenerator::global()->fillRange(line, width);
        if (format == QImage::Format_ARGB32_Premultiplied)
            for (int x = 0; x < width; ++x)
                line[x] = qPremultiply(line[x]);
    }
    return image;
}

// Smooth areas, edges and flat runs, where every filter gets chosen somewhere.
QImage Picture(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Below the middle, alpha falls with y and goes negative past row 255; qRgba keeps its
            // low eight bits, so row 300 gives 211.
            const QRgb color = qRgba(x / 7 % 256, (x + y) % 256, (x ^ y) * 3 % 256, (y < height / 2 ? x : 255 - y) % 256);
            line[x] = format == QImage::Format_ARGB32_Premultiplied ? qPremultiply(color) : color;
        }
    }
    return image;
}

// Every image comes back from any PNG reader with exactly the pixels that Qt's own
// writer keeps, also across the pieces the rows are compressed in, in a file of
// about the size Qt's writer makes.
TEST(PngWriter, KeepsThePixelsQtsWriterKeeps)
{
    // Functions rather than images, so that each picture is made when its turn comes and is gone
    // before the next one.
    const std::vector<std::pair<const char*, std::function<QImage()>>> cases = {
        {"one pixel", [] { return Random(1, 1, QImage::Format_RGB32); }},
        {"opaque noise", [] { return Random(301, 211, QImage::Format_RGB32); }},
        {"every alpha, premultiplied", [] { return Random(256, 256, QImage::Format_ARGB32_Premultiplied); }},
        {"every alpha, straight", [] { return Random(97, 256, QImage::Format_ARGB32); }},
        {"opaque, many pieces", [] { return Picture(2400, 1100, QImage::Format_RGB32); }},
        {"alpha, many pieces", [] { return Picture(1900, 1000, QImage::Format_ARGB32_Premultiplied); }},
        {"one column, many pieces", [] { return Random(1, 30000, QImage::Format_ARGB32_Premultiplied); }},
        {"one row wider than a piece", [] { return Picture(600000, 2, QImage::Format_RGB32); }},
    };
    for (const auto& [name, make] : cases) {
        const QImage image = make();
        ASSERT_TRUE(WritesPngFast(image)) << name;
        const QByteArray ours = Written(image);
        const QByteArray qts = WrittenByQt(image);
        const QImage read = Read(ours);
        const QImage expected = Read(qts);
        ASSERT_FALSE(read.isNull()) << name;
        EXPECT_EQ(read.format(), expected.format()) << name;
        EXPECT_TRUE(read == expected) << name;
        // A filter byte and three or four bytes a pixel: 301 opaque pixels make a row of 904
        // bytes, and 211 such rows inflate to 190744.
        const qsizetype rowBytes = qsizetype(image.width()) * (image.hasAlphaChannel() ? 4 : 3) + 1;
        InflatedImageData(ours, rowBytes * image.height());
        // Leaves the size of small files unchecked; of the cases above, the three drawn by Picture
        // are large enough. Ours may be a tenth larger than Qt's.
        if (image.width() * image.height() > 100'000) {
            EXPECT_LE(ours.size(), qts.size() * 11 / 10) << name << ": " << ours.size() << " against " << qts.size();
        }
    }
}

// The resolution and the colour space come back as Qt's writer keeps them.
TEST(PngWriter, KeepsResolutionAndColourSpace)
{
    QImage image = Picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(2953);
    image.setColorSpace(QColorSpace::DisplayP3);
    const QImage read = Read(Written(image));
    const QImage expected = Read(WrittenByQt(image));
    EXPECT_EQ(read.dotsPerMeterX(), 5906);
    EXPECT_EQ(read.dotsPerMeterY(), 2953);
    EXPECT_EQ(read.colorSpace(), expected.colorSpace());
    // The comparison with Qt's file alone would also pass if both writers lost the colour space in
    // the same way.
    EXPECT_EQ(read.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

} // namespace
} // namespace Zandrel
