// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "platform/io/Bitmap.h"
#include "support/EngineFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include <zlib.h>

namespace Zandrel {
namespace {

using namespace Testing;

// Checks how picture files of many formats are opened or refused, whether they are whole, cut
// short, damaged or claim a false size. The helpers build each file as bytes in memory, partly
// through Qt's writers and partly by patching or laying out headers by hand. The parameterised
// test writes those bytes to a temporary file, loads it with LoadBitmap and expects either a
// refusal or a picture of the stated size. A picture that opens becomes a TProject, which is shown
// and drawn on. The tests at the end cover text chunks, paths that hold no file, and stored
// resolution.
QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << qPrintable(writer.errorString());
    return bytes;
}

QImage Filled(QSize size, QImage::Format format, QColor color)
{
    QImage image(size, format);
    image.fill(color);
    return image;
}

// Every pixel holds index 0, so the picture is an even light grey, but it reaches the encoder as
// an indexed image with a two-entry colour table.
QImage Palette(QSize size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(250, 250, 250), qRgb(10, 20, 30)});
    image.fill(0);
    return image;
}

// QImage keeps its resolution in dots per metre, and an inch is 0.0254 m: 300 dpi becomes 11811
// and 72 dpi becomes 2835. The pixels stay as they are.
QImage WithDpi(QImage image, int dpi)
{
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit from the lowest bit up, starting from
// all ones and inverted at the end.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and
        // would disturb the upper 24 bits. In the inner loop, 0 - (crc & 1) is all ones or zero,
        // so the polynomial is applied only when the lowest bit is set.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, highest first, so the array must already reach to at + 4. 10000
// is written as 00 00 27 10.
void PutBigEndian(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// A valid PNG whose header claims a size it never decodes to: a decompression bomb.
QByteArray PngClaiming(std::uint32_t width, std::uint32_t height)
{
    QByteArray png = Encode(Filled(QSize(1, 1), QImage::Format_RGB32, Qt::white), "png");
    // The 8-byte signature and the chunk's 4-byte length and 4-byte type come first, which puts
    // the width at 16 and the height at 20.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    // The checksum covers the chunk's type and its 13 data bytes, 17 in all from byte 12, and
    // stands right after them at 29. It must be made anew after both patches, or the file would be
    // refused for its checksum and not for its size.
    PutBigEndian(png, 29, Crc32(png.mid(12, 17)));
    return png;
}

// A whole JPEG whose frame header claims another size, so that decoding fails
// or is refused while the end-of-image marker is still in place.
QByteArray JpegClaiming(quint16 width, quint16 height)
{
    QByteArray jpeg = Encode(Noise({64, 48}), "jpeg");
    // Finds the marker of a baseline frame header. Two bytes of marker, two of length and one of
    // sample precision come before the height, which is stored ahead of the width, high byte
    // first.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

// The smallest GIF: one white pixel (Qt writes no GIF of its own).
const QByteArray kGif = QByteArray::fromHex(
    "474946383961010001008000 00ffffff000000 21f90400000000 002c000000000100010000 02024401 003b");

// Keeps the first 60 % of the bytes: 1000 become 600. The headers at the front survive while the
// end of the data is lost.
QByteArray Cut(const QByteArray& bytes)
{
    return bytes.left(bytes.size() * 6 / 10);
}

// Each pair is a value and the number of bytes to write it in, lowest byte first: {40, 4} gives 28
// 00 00 00. A field may have at most 4 bytes, as the shift must stay below 32.
QByteArray LittleEndian(std::initializer_list<std::pair<std::uint32_t, int>> fields)
{
    QByteArray bytes;
    for (const auto& [value, size] : fields)
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A bitmap file: its two headers, a palette of 4 bytes an entry, and pixel data.
QByteArray Bmp(int width, int height, int bitsPerPixel, int compression, std::uint32_t declaredSize,
               const QByteArray& palette, const QByteArray& pixels)
{
    // The pixels follow the 14-byte file header, the 40-byte information header and the palette:
    // with a palette of 1024 bytes they start at 1078, and the header counts 256 colours.
    const std::uint32_t pixelsAt = 14 + 40 + std::uint32_t(palette.size());
    const std::uint32_t colours = std::uint32_t(palette.size() / 4);
    // The declared file size goes in unchecked, so a case can state one that doesn't match the
    // bytes; the table passes 0. The field for the size of the pixel data is 0 as well.
    return "BM" +
           LittleEndian({{declaredSize, 4}, {0, 4}, {pixelsAt, 4}, {40, 4}, {std::uint32_t(width), 4},
                         {std::uint32_t(height), 4}, {1, 2}, {std::uint32_t(bitsPerPixel), 2},
                         {std::uint32_t(compression), 4}, {0, 4}, {2835, 4}, {2835, 4}, {colours, 4}, {0, 4}}) +
           palette + pixels;
}

// The one-pixel GIF with its screen and its frame claiming another size.
QByteArray GifClaiming(quint16 width, quint16 height)
{
    QByteArray gif = kGif;
    const QByteArray size = LittleEndian({{width, 2}, {height, 2}});
    // The screen's size follows the six-byte signature. Four bytes replace four, so everything
    // after them keeps its place.
    gif.replace(6, 4, size);
    // The frame begins with the byte 0x2C and four bytes of position, so its size is 5 bytes on.
    // The search takes the first 0x2C in the file, so neither claimed size may contain that byte,
    // as 44 would.
    gif.replace(gif.indexOf(char(0x2C)) + 5, 4, size);
    return gif;
}

// A JPEG with an orientation tag, as cameras and phones write it.
QByteArray WithOrientation(QByteArray jpeg, int orientation)
{
    const QByteArray tiff = QByteArray::fromHex("49492a00080000000100120103000100000000000000000000000000");
    QByteArray exif = QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff;
    // The value of the single tag lies after the 6 bytes of the Exif prefix, the 8-byte TIFF
    // header, the 2-byte entry count and the entry's 8 bytes of tag, type and count. The block is
    // little-endian, so the low byte comes first.
    exif[6 + 8 + 2 + 8] = char(orientation);
    // A JPEG segment's length counts its own two bytes but not the marker before them.
    const int length = int(exif.size()) + 2;
    // Position 2 is right after the start-of-image marker, so the tag comes before all other
    // segments.
    jpeg.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif);
    return jpeg;
}

// Four coloured quarters, so that every turn and mirror gives a different picture.
QImage Quarters()
{
    // Twice as wide as high, so that a quarter turn also shows in the size: orientations 5 to 8
    // must open as 20 x 40.
    QImage image(40, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 10, Qt::red);
    painter.fillRect(20, 0, 20, 10, Qt::green);
    painter.fillRect(0, 10, 20, 10, Qt::blue);
    painter.fillRect(20, 10, 20, 10, Qt::yellow);
    return image;
}

// Lays out a PNG chunk as length, type, data and checksum. The length counts only the data, while
// the checksum covers the type too, so an empty chunk still takes 12 bytes. The type must have
// four characters.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray bytes(4, '\0');
    PutBigEndian(bytes, 0, std::uint32_t(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    PutBigEndian(crc, 0, Crc32(body));
    return bytes + body + crc;
}

// The PNG with text chunks of every kind after its header, of some megabytes each.
QByteArray WithTextChunks(const QByteArray& png)
{
    // Signature, the header chunk's length and type, its 13 data bytes and its checksum: 33 bytes.
    // The header must stay the first chunk, so the text goes in after it.
    constexpr qsizetype kHeaderEnd = 8 + 8 + 13 + 4;
    const QByteArray text(8 << 20, 'z');
    // The zero bytes end the keyword and fill the fields before the text: none more for tEXt, the
    // compression method for zTXt, and for iTXt the compression flag and method, an empty language
    // and an empty translated keyword. qCompress puts a 4-byte length before its zlib stream,
    // which PNG doesn't have, so mid(4) drops it.
    const QByteArray chunks = Chunk("tEXt", "Comment" + QByteArray(1, '\0') + text) +
                              Chunk("zTXt", "Comment" + QByteArray(2, '\0') + qCompress(text).mid(4)) +
                              Chunk("iTXt", "Comment" + QByteArray(5, '\0') + text);
    return png.left(kHeaderEnd) + chunks + png.mid(kHeaderEnd);
}

// A valid 16-bit RGB PNG of the given size, all black, written row by row.
QByteArray Png16Bit(std::uint32_t width, std::uint32_t height)
{
    const auto chunk = Chunk;
    QByteArray header(13, '\0');
    PutBigEndian(header, 0, width);
    PutBigEndian(header, 4, height);
    // 16 bits a channel, and below it colour type 2, which is RGB without a palette or alpha.
    header[8] = 16;
    header[9] = 2;
    QByteArray compressed;
    z_stream stream{};
    deflateInit(&stream, 1);
    // One filter byte and three channels of two bytes for each pixel: 60001 bytes for a width of
    // 10000. The same zeroed row serves for every line, so the whole uncompressed picture, some
    // 600 MB at 10000 x 10000, is never held in memory.
    QByteArray row(1 + 6 * qsizetype(width), '\0');
    std::array<char, 1 << 16> out;
    // Runs one round more than there are rows: the last gives no input and only lets deflate
    // finish the stream.
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        // A completely filled output buffer may mean that more is waiting, so deflate is called
        // again until it leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out.data(), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) +
           chunk("IEND", QByteArray());
}

// Refused with a reason for the user, or as no image at all (which the user is not told about).
const QSize kRefused;
// QSize counts 0 x 0 as valid, unlike the default -1 x -1 of kRefused, so the test has to compare
// with this value as well as ask isValid().
const QSize kNotAnImage(0, 0);

// The bytes come from a function, so that a large picture is encoded only when its own case runs
// and not while the table is being set up.
struct FileCase {
    const char* name;
    std::function<QByteArray()> bytes;
    QSize opensAs;  // or kRefused, kNotAnImage
};

class ImageFiles : public testing::TestWithParam<FileCase> {};

TEST_P(ImageFiles, EitherOpenAsADrawableCanvasOrAreRefused)
{
    QTemporaryDir folder;
    // The name has no suffix, so it gives no hint of the format, and it has a letter outside
    // ASCII, which must come through unharmed in the error message too.
    const QString path = folder.filePath(QStringLiteral("bild-č"));
    const QByteArray bytes = GetParam().bytes();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    Result<QImage> loaded = LoadBitmap(path);
    const QSize size = GetParam().opensAs;
    if (!size.isValid() || size == kNotAnImage) {
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(loaded.ErrorMessage().contains(path)) << qPrintable(loaded.ErrorMessage());
        // Both kinds of refusal must name the path; notApplicable alone tells a file that is no
        // image from an image that can't be opened.
        EXPECT_EQ(loaded.GetError().notApplicable, size == kNotAnImage) << qPrintable(loaded.ErrorMessage());
        return;
    }
    ASSERT_TRUE(loaded) << qPrintable(loaded.ErrorMessage());
    EXPECT_EQ(loaded.Value().size(), size);
    TProject project(loaded.TakeValue());
    EXPECT_EQ(project.GetWidth(), size.width());
    EXPECT_EQ(project.GetHeight(), size.height());

    // Larger pictures skip the comparison, which needs several full-size images: 12000 x 100 is
    // already over the limit of a million pixels.
    if (size.width() * size.height() <= 1000 * 1000) {
        // What the user sees is the image as decoded, over the gray background.
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(128, 128, 128));
        QPainter painter(&expected);
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader upright(&buffer);
        // Qt's reader doesn't apply the orientation tag unless asked. Without this, a picture with
        // orientation 6 would be expected lying on its side.
        upright.setAutoTransform(true);
        painter.drawImage(0, 0, upright.read());
        painter.end();
        EXPECT_LE(MaxChannelDifference(PaintProject(project, size), expected), 1);
    }

    const QPoint corner(size.width() - 1, size.height() - 1);
    // Read before anything is drawn, to show later that the glyph left the far corner alone.
    const QRgb cornerBefore = project.GetBitmap().pixel(corner);
    ChangeValues(project, [](TDrawingValues& values) {
        values.family = QStringLiteral("DejaVu Sans");
        values.size = 10;
    });
    // A full block fills its cell, so the top left pixel is sure to be inked when it is laid at
    // the origin.
    SetText(project, QStringLiteral("\u2588"));
    project.AddToArray(0, 0);
    project.FinishArray();
    ASSERT_TRUE(project.WriteArrays());
    // Whatever format the file had, palette, grayscale or transparent, the opened picture must
    // take the glyph's full black.
    EXPECT_EQ(project.GetBitmap().pixel(0, 0), qRgb(0, 0, 0));
    // In a narrow picture the block may reach the corner itself, so the corner is checked only
    // from x 21 on: a turned 20 x 40 picture, with its corner at x 19, is left out.
    if (corner.x() > 20) {
        EXPECT_EQ(project.GetBitmap().pixel(corner), cornerBefore);
    }
}

// The cases mark the limits from both sides: 10000 x 10000 opens, even with 16 bits a channel, and
// 10001 x 10000 is refused; 12000 x 100 opens and 32768 x 1 is refused. A claimed size within the
// limits is still refused when the data can't fill it. Bytes after a complete picture do no harm,
// but an end marker after a cut doesn't make the picture whole.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageFiles,
    testing::Values(
        FileCase{"jpeg at 300 dpi", [] { return Encode(WithDpi(Noise({64, 48}), 300), "jpeg"); }, {64, 48}},
        FileCase{"grayscale jpeg", [] { return Encode(Filled({30, 20}, QImage::Format_Grayscale8, Qt::gray), "jpeg"); }, {30, 20}},
        FileCase{"palette png", [] { return Encode(Palette({40, 30}), "png"); }, {40, 30}},
        FileCase{"grayscale png", [] { return Encode(Filled({30, 20}, QImage::Format_Grayscale8, Qt::gray), "png"); }, {30, 20}},
        FileCase{"16-bit png", [] { return Encode(Filled({30, 20}, QImage::Format_Grayscale16, Qt::gray), "png"); }, {30, 20}},
        FileCase{"16-bit png with alpha", [] { return Encode(Filled({30, 20}, QImage::Format_RGBA64, QColor(9, 9, 9, 100)), "png"); }, {30, 20}},
        FileCase{"transparent png", [] { return Encode(Filled({30, 20}, QImage::Format_ARGB32, Qt::transparent), "png"); }, {30, 20}},
        FileCase{"bmp", [] { return Encode(Noise({33, 17}), "bmp"); }, {33, 17}},
        FileCase{"gif", [] { return kGif; }, {1, 1}},
        FileCase{"tiff", [] { return Encode(Noise({33, 17}), "tiff"); }, {33, 17}},
        FileCase{"webp", [] { return Encode(Noise({33, 17}), "webp"); }, {33, 17}},
        FileCase{"10000 x 10000 jpeg", [] { return Encode(Filled({10000, 10000}, QImage::Format_Grayscale8, Qt::white), "jpeg"); }, {10000, 10000}},
        FileCase{"12000 x 100 png", [] { return Encode(Filled({12000, 100}, QImage::Format_Grayscale8, Qt::white), "png"); }, {12000, 100}},
        FileCase{"16-bit 10000 x 10000 png", [] { return Png16Bit(10000, 10000); }, {10000, 10000}},
        FileCase{"32768 wide png", [] { return Encode(Filled({32768, 1}, QImage::Format_Grayscale8, Qt::white), "png"); }, kRefused},
        FileCase{"png claiming 10001 x 10000", [] { return PngClaiming(10001, 10000); }, kRefused},
        FileCase{"png claiming 100000 x 100000", [] { return PngClaiming(100000, 100000); }, kRefused},
        FileCase{"png claiming 10000 x 10000", [] { return PngClaiming(10000, 10000); }, kRefused},
        FileCase{"jpeg orientation 1", [] { return WithOrientation(Encode(Quarters(), "jpeg"), 1); }, {40, 20}},
        FileCase{"jpeg orientation 2", [] { return WithOrientation(Encode(Quarters(), "jpeg"), 2); }, {40, 20}},
        FileCase{"jpeg orientation 3", [] { return WithOrientation(Encode(Quarters(), "jpeg"), 3); }, {40, 20}},
        FileCase{"jpeg orientation 4", [] { return WithOrientation(Encode(Quarters(), "jpeg"), 4); }, {40, 20}},
        FileCase{"jpeg orientation 5", [] { return WithOrientation(Encode(Quarters(), "jpeg"), 5); }, {20, 40}},
        FileCase{"jpeg orientation 6", [] { return WithOrientation(Encode(Quarters(), "jpeg"), 6); }, {20, 40}},
        FileCase{"jpeg orientation 7", [] { return WithOrientation(Encode(Quarters(), "jpeg"), 7); }, {20, 40}},
        FileCase{"jpeg orientation 8", [] { return WithOrientation(Encode(Quarters(), "jpeg"), 8); }, {20, 40}},
        FileCase{"jpeg with a video after it", [] { return Encode(Noise({64, 48}), "jpeg") + QByteArray("\0\0\0\x18" "ftypmp42\xFF\xDA\0\x08", 16) + Encode(Noise({64, 48}), "bmp"); }, {64, 48}},
        FileCase{"jpeg with an end marker after a cut", [] { return Cut(Encode(Noise({300, 200}), "jpeg")) + QByteArray("\xFF\xD9", 2); }, kRefused},
        FileCase{"tiny jpeg claiming 10000 x 10000", [] { return JpegClaiming(10000, 10000); }, kRefused},
        FileCase{"gif followed by a newline", [] { return kGif + '\n'; }, {1, 1}},
        FileCase{"gif claiming 10000 x 10000", [] { return GifClaiming(10000, 10000); }, kRefused},
        FileCase{"bmp without pixels claiming 10000 x 10000", [] { return Bmp(10000, 10000, 24, 0, 0, {}, QByteArray(100, '\0')); }, kRefused},
        FileCase{"rle8 bmp without runs claiming 10000 x 10000", [] { return Bmp(10000, 10000, 8, 1, 0, QByteArray(1024, '\x7F'), {}); }, kRefused},
        FileCase{"rle8 bmp", [] { return Bmp(4, 2, 8, 1, 0, QByteArray::fromHex("0000ff00ffffff00"), QByteArray::fromHex("0400000004010001")); }, {4, 2}},
        FileCase{"xbm claiming 10000 x 10000", [] { return QByteArray("#define a_width 10000\n#define a_height 10000\nstatic char a_bits[] = {\n0x00, };\n"); }, kRefused},
        FileCase{"xbm", [] { return QByteArray("#define a_width 10\n#define a_height 2\nstatic char a_bits[] = {\n0x01, 0x02, 0x03, 0x04 };\n"); }, {10, 2}},
        FileCase{"truncated jpeg", [] { return Cut(Encode(Noise({300, 200}), "jpeg")); }, kRefused},
        FileCase{"truncated png", [] { return Cut(Encode(Noise({300, 200}), "png")); }, kRefused},
        FileCase{"png with long text chunks", [] { return WithTextChunks(Encode(Noise({40, 30}), "png")); }, {40, 30}},
        FileCase{"png cut short in a text chunk", [] { return WithTextChunks(Encode(Noise({40, 30}), "png")).left(1 << 20); }, kRefused},
        FileCase{"truncated bmp", [] { return Cut(Encode(Noise({300, 200}), "bmp")); }, kRefused},
        FileCase{"truncated gif", [] { return kGif.left(kGif.size() - 4); }, kRefused},
        FileCase{"truncated tiff", [] { return Cut(Encode(Noise({300, 200}), "tiff")); }, kRefused},
        FileCase{"truncated webp", [] { return Cut(Encode(Noise({300, 200}), "webp")); }, kRefused},
        FileCase{"corrupt jpeg", [] { return QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(500, '\x37'); }, kRefused},
        FileCase{"jpeg claiming no width", [] { return JpegClaiming(0, 48); }, kRefused},
        FileCase{"jpeg claiming 60000 x 60000", [] { return JpegClaiming(60000, 60000); }, kRefused},
        FileCase{"empty file", [] { return QByteArray(); }, kNotAnImage},
        FileCase{"text", [] { return QByteArray("Zandrel paints with text.\n"); }, kNotAnImage}),
    [](const testing::TestParamInfo<FileCase>& info) {
        // GoogleTest allows only letters, digits and underscores here, so "16-bit png" becomes
        // "16_bit_png". Names must still differ after this, as two equal ones are an error.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Text chunks are skipped unread (Qt's reader would convert each one into the
// image's text, several copies of it); the pixels are the file's.
TEST(ImageFilesOther, TextChunksAreNotRead)
{
    const QImage pixels = Noise({40, 30});
    const QByteArray png = WithTextChunks(Encode(pixels, "png"));
    QBuffer buffer;
    buffer.setData(png);
    QImageReader qts(&buffer);
    // Makes sure the chunks are well formed: if Qt found no text either, the check on the loaded
    // image would prove nothing.
    ASSERT_FALSE(qts.textKeys().isEmpty()) << "the file holds text that Qt's reader reads";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    Result<QImage> loaded = LoadBitmap(path);
    ASSERT_TRUE(loaded) << qPrintable(loaded.ErrorMessage());
    EXPECT_TRUE(loaded.Value().textKeys().isEmpty());
    // Comparing QImages takes the format into account, so the loaded picture is converted first
    // and only the pixels decide.
    EXPECT_EQ(loaded.Value().convertToFormat(QImage::Format_RGB32), pixels);
}

TEST(ImageFilesOther, DirectoriesAndMissingFilesAreRefused)
{
    QTemporaryDir folder;
    EXPECT_FALSE(LoadBitmap(folder.path()));
    EXPECT_FALSE(LoadBitmap(folder.filePath(QStringLiteral("missing.jpg"))));
}

// A font size in points is scaled by the resolution of the image painted on, so a stored 300 dpi
// could make glyphs about four times as large as 72 dpi. The same letter is drawn on both pictures
// and the inked areas must match.
TEST(ImageFilesOther, StoredResolutionDoesNotChangeTheSizeOfGlyphs)
{
    QTemporaryDir folder;
    QRect inked[2];
    int i = 0;
    for (int dpi : {300, 72}) {
        const QString path = folder.filePath(QStringLiteral("%1.png").arg(dpi));
        WithDpi(Filled({200, 100}, QImage::Format_RGB32, Qt::white), dpi).save(path);
        Result<QImage> loaded = LoadBitmap(path);
        ASSERT_TRUE(loaded);
        TProject project(loaded.TakeValue());
        SetText(project, QStringLiteral("W"));
        project.AddToArray(100, 50);
        project.FinishArray();
        ASSERT_TRUE(project.WriteArrays());
        inked[i++] = InkBounds(project.GetBitmap(), qRgb(255, 255, 255));
    }
    EXPECT_EQ(inked[0], inked[1]);
    // Two empty areas would be equal as well, so this makes sure that a letter was really drawn.
    EXPECT_GT(inked[0].height(), 8);
}

} // namespace
} // namespace Zandrel
