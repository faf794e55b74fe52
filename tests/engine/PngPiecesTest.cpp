// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/Bitmap.h"
#include "platform/io/PngPieceIndex.h"
#include "platform/io/PngPieceReader.h"
#include "platform/io/PngWriter.h"
#include "support/PngPieces.h"
#include "support/WrittenPng.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace Zandrel {
namespace {

using Testing::Chunks;

using Testing::Written;

// The pieces the file's index lists; none without one.
std::vector<PngPieceIndex::Piece> IndexOf(const QByteArray& png)
{
    // The first index chunk decides. One that does not decode gives an empty list, which the
    // callers cannot tell from a file without an index.
    for (const Testing::Chunk& chunk : Chunks(png))
        if (chunk.type == PngPieceIndex::kType)
            return PngPieceIndex::Decode(reinterpret_cast<const std::uint8_t*>(chunk.payload.constData()),
                                         std::size_t(chunk.payload.size()))
                .value_or(std::vector<PngPieceIndex::Piece>());
    return {};
}

// No value means the file was not read in pieces; a value holds the image or the error. Without
// |progress| an empty one is passed on.
std::optional<Result<QImage>> InPieces(QByteArray png, const Progress& progress = {})
{
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    return ReadPngInPieces(buffer, progress);
}

Result<QImage> Opened(QByteArray png)
{
    // The buffer reads straight from |png|, which is why the bytes are taken by value: the copy
    // lives as long as the buffer.
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    return ReadBitmap(buffer);
}

// Smooth areas, edges and flat runs, where every filter gets chosen somewhere; or noise.
QImage Picture(int width, int height, bool alpha, bool noise)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (noise) {
            // Fills all 32 bits of each pixel, alpha included. An opaque picture then needs its
            // top byte set back to 255: 0x12345678 becomes 0xFF345678.
            QRandomGenerator::global()->fillRange(line, width);
            if (!alpha)
                for (int x = 0; x < width; ++x)
                    line[x] |= 0xFF000000u;
            continue;
        }
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(x / 7 % 256, (x + y) % 256, (x ^ y) * 3 % 256, alpha ? (y < height / 2 ? x : 255 - y) % 256 : 255);
    }
    // The pixels are filled in as straight colour, so premultiplying comes last and no colour ends
    // up above its alpha.
    return alpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
}

// The rows of a piece of our writer's at this width, from the index of a file of two.
int RowsPerPiece(int width, bool alpha)
{
    const std::vector<PngPieceIndex::Piece> index = IndexOf(Written(Picture(width, 3000, alpha, false)));
    // The second piece's first row is the number of rows in the first. A file of a single piece
    // gives 0, which the size test refuses before it builds heights from it.
    return index.size() > 1 ? int(index[1].firstRow) : 0;
}

// Debian's Python, which python3-pil serves, before any other on the path.
QString DebianPython()
{
    // Given a list of directories, findExecutable looks in those alone; the second call searches
    // the path. An empty result means there is no Python at all.
    const QString debian = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return debian.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : debian;
}

// What Pillow decodes each file to, as straight RGBA; empty where it fails.
std::vector<QByteArray> DecodedByPillow(const QStringList& files)
{
    // One process decodes all the files and leaves each result beside its source as name.rgba. A
    // file that Pillow cannot open ends the script, so the files after it come back empty too.
    QProcess python;
    const QString script = QStringLiteral("import sys\nfrom PIL import Image\nfor name in sys.argv[1:]:\n"
                                          "    with Image.open(name) as image:\n"
                                          "        open(name + '.rgba', 'wb').write(image.convert('RGBA').tobytes())\n");
    python.start(DebianPython(), QStringList{QStringLiteral("-c"), script} + files);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<QByteArray> decoded;
    for (const QString& file : files) {
        QFile rgba(file + QStringLiteral(".rgba"));
        // An empty entry stands in for a missing result, which keeps the list in step with
        // |files|.
        decoded.push_back(rgba.open(QIODevice::ReadOnly) ? rgba.readAll() : QByteArray());
    }
    return decoded;
}

// Every size our writer meets opens through its pieces with exactly the pixels,
// colour space and resolution that Qt's reader gives the same file, which skips
// the index, and that Pillow decodes; pngcheck finds the files sound.
TEST(PngPieces, OpenAsEveryReaderReadsThem)
{
    if (DebianPython().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pngcheck")).isEmpty())
        GTEST_SKIP() << "Python or pngcheck is not installed (./scripts/install-deps.sh test installs them)";
    // Measured at the widths and alpha the cases below use, as the rows that fit in a piece depend
    // on both. The heights are built from these numbers, so the cases land exactly on a piece's
    // end, one row past it and one row short.
    const int opaqueRows = RowsPerPiece(333, false);
    const int alphaRows = RowsPerPiece(777, true);
    ASSERT_GT(opaqueRows, 1);
    ASSERT_GT(alphaRows, 1);
    struct Case {
        const char* name;
        int width;
        int height;
        bool alpha;
        bool noise;
        // The entries the index must have. Even a picture of one piece is expected to carry an
        // index, since IndexOf gives 0 without one.
        std::size_t pieces;
    };
    const std::vector<Case> cases = {
        {"one pixel", 1, 1, false, true, 1},
        {"one pixel with alpha", 1, 1, true, true, 1},
        {"one row", 5001, 1, true, false, 1},
        {"odd width, pieces ending with the image", 333, 2 * opaqueRows, false, false, 2},
        {"a row past a piece", 333, opaqueRows + 1, false, true, 2},
        {"a row short of a piece", 333, opaqueRows - 1, false, false, 1},
        {"alpha, pieces ending with the image", 777, 3 * alphaRows, true, false, 3},
        {"every alpha, many pieces", 777, 3 * alphaRows + 5, true, true, 4},
        {"one column", 1, 30000, true, false, 1},
        {"rows wider than a piece's share", 32767, 33, true, false, 3},
    };
    QTemporaryDir dir;
    QStringList files;
    std::vector<QImage> opened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Picture(c.width, c.height, c.alpha, c.noise);
        // Different across and down, so that swapping the two would show.
        image.setDotsPerMeterX(5906);
        image.setDotsPerMeterY(2953);
        image.setColorSpace(c.alpha ? QColorSpace::DisplayP3 : QColorSpace::SRgb);
        const QByteArray png = Written(image);
        EXPECT_EQ(IndexOf(png).size(), c.pieces);

        const std::optional<Result<QImage>> pieces = InPieces(png);
        ASSERT_TRUE(pieces && *pieces) << (pieces ? qPrintable(pieces->ErrorMessage()) : "not read in pieces");
        const QImage& read = pieces->Value();
        QImage byQt = QImage::fromData(png, "png");
        ASSERT_FALSE(byQt.isNull());
        // Qt's reader may choose another format, and images of different formats do not compare
        // equal.
        byQt.convertTo(read.format());
        EXPECT_EQ(read.format(), c.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        EXPECT_TRUE(read == byQt);
        EXPECT_TRUE(read == image);
        EXPECT_EQ(read.colorSpace(), byQt.colorSpace());
        EXPECT_EQ(read.dotsPerMeterX(), 5906);
        EXPECT_EQ(read.dotsPerMeterY(), 2953);
        const Result<QImage> asOneStream = Opened(Testing::Without(png, PngPieceIndex::kType));
        ASSERT_TRUE(asOneStream);
        EXPECT_TRUE(asOneStream.Value() == read);
        EXPECT_EQ(asOneStream.Value().colorSpace(), read.colorSpace());

        // The case's name with hyphens for spaces, so two cases of the same name would overwrite
        // each other's file.
        const QString file = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                          QStringLiteral(".png"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(png) == png.size());
        // Closed here so that the bytes are on disk before pngcheck, and later Pillow, open the
        // file by name.
        out.close();
        EXPECT_EQ(QProcess::execute(QStringLiteral("pngcheck"), {QStringLiteral("-q"), file}), 0);
        files.append(file);
        // Reached once for every case, since a failed ASSERT above leaves the whole test:
        // |opened|, |files| and |cases| share their indices in the loop below.
        opened.push_back(read);
    }
    const std::vector<QByteArray> byPillow = DecodedByPillow(files);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Checked before the image below is laid over these bytes without copying them. Four bytes
        // a pixel also keep each row a multiple of four long, so the rows need no padding.
        ASSERT_EQ(byPillow[i].size(), qsizetype(cases[i].width) * cases[i].height * 4);
        QImage straight(reinterpret_cast<const uchar*>(byPillow[i].constData()), cases[i].width, cases[i].height,
                        QImage::Format_RGBA8888);
        // The raw bytes carry no colour space, so it is taken from the opened image and the
        // comparison is left to the pixels.
        straight.setColorSpace(opened[i].colorSpace());
        EXPECT_TRUE(straight.convertToFormat(opened[i].format()) == opened[i]);
    }
}

// Told to stop, the reading in pieces says it was cancelled; told how far it has got, it goes forwards to the end.
TEST(PngPieces, TellsHowFarAndStops)
{
    const QByteArray png = Written(Picture(777, 4 * RowsPerPiece(777, true), true, false));
    std::vector<double> told;
    const std::optional<Result<QImage>> whole = InPieces(png, [&told](double done) {
        told.push_back(done);
        return true;
    });
    ASSERT_TRUE(whole && *whole);
    ASSERT_FALSE(told.empty());
    // Equal neighbours pass, so the same figure may be told twice, but it may not go back.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_DOUBLE_EQ(told.back(), 1.0);

    const std::optional<Result<QImage>> stopped = InPieces(png, [](double) { return false; });
    // Stopping still gives a value, one that holds an error. Having no value would mean that the
    // file is not for reading in pieces, which is a different answer.
    ASSERT_TRUE(stopped);
    ASSERT_FALSE(*stopped);
    EXPECT_TRUE(stopped->GetError().cancelled);
}

} // namespace
} // namespace Zandrel
