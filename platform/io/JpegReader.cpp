// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/JpegReader.h"

#include "platform/io/Bitmap.h"
#include "platform/io/BitmapMemory.h"
#include "platform/io/JpegErrors.h"

#include <QCoreApplication>
#include <QIODevice>

#include <array>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(JpegReader)
};

// Feeds the decoder from the device in large pieces.
struct Source {
    // Must stay the first member: the callbacks cast info->src back to Source.
    jpeg_source_mgr manager;
    QIODevice* device;
    std::array<JOCTET, 1 << 16> buffer;
};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info)
{
    // Static because the decoder reads these bytes after the function has returned.
    static const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};
    auto* source = reinterpret_cast<Source*>(info->src);
    const qint64 read = source->device->read(reinterpret_cast<char*>(source->buffer.data()),
                                             static_cast<qint64>(source->buffer.size()));
    if (read <= 0) {
        // A cut-off file ends here as the decoder expects; it warns that the data ran out.
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = sizeof(kEndOfImage);
        return TRUE;
    }
    source->manager.next_input_byte = source->buffer.data();
    source->manager.bytes_in_buffer = static_cast<size_t>(read);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    // A skip can span several refills: with 100 bytes left and 250 to skip, 150 remain to be taken
    // from the next buffer. At the end of the data each refill still yields two bytes, so the loop
    // ends.
    while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// Unit 1 is dots per inch, 2 dots per centimetre: 72 per inch gives 72 / 0.0254, rounded to 2835,
// and 28 per centimetre gives 2800. Any other unit states no absolute density and gives 0.
int DotsPerMeter(int density, int unit)
{
    if (density <= 0)
        return 0;
    if (unit == 1)
        return qRound(density / 0.0254);
    if (unit == 2)
        return density * 100;
    return 0;
}

enum class Outcome { Decoded, NeedsGeneralReader, Failed };

// Decodes into an image that lives outside this function: nothing local to it has
// a destructor, so that the jump back from an error skips no clean-up.
Outcome DecodeInto(QIODevice& device, QImage& image, QString& reason)
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    Source source{};
    info.err = InstallJpegErrors(errors);
    // Set before the first library call that can fail, since OnError and OnEmit jump here. The
    // struct starts zeroed, so destroying it works even if creating it failed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        reason = errors.cutShort ? Messages::tr("its pixel data is missing or cut short.")
                                 : QString::fromLocal8Bit(errors.message);
        return Outcome::Failed;
    }
    // This clears the struct except for a few fields such as err, so err is set before it and src
    // after it.
    jpeg_create_decompress(&info);
    source.device = &device;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInputBuffer;
    source.manager.skip_input_data = SkipInputData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    info.src = &source.manager;
    jpeg_read_header(&info, TRUE);

    // Other colour spaces, such as CMYK and YCCK, are left to the caller's other reader.
    if (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_GRAYSCALE &&
        info.jpeg_color_space != JCS_RGB) {
        jpeg_destroy_decompress(&info);
        return Outcome::NeedsGeneralReader;
    }
    // A frame's sides are 16-bit numbers, so they fit an int.
    reason = SizeRefusal(QSize(int(info.image_width), int(info.image_height))).value_or(QString());
    // An empty reason means the size is accepted; a refusal comes before any memory is taken for
    // the pixels.
    if (!reason.isEmpty()) {
        jpeg_destroy_decompress(&info);
        return Outcome::Failed;
    }
    // Format_RGB32 holds each pixel as a native 32-bit 0xffRRGGBB, which lies in memory as B, G,
    // R, X on little-endian machines, so rows need no conversion.
    info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_start_decompress(&info);
    image = AllocateBitmap(QSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height)),
                           QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        reason = Messages::tr("there is not enough memory.");
        return Outcome::Failed;
    }
    while (info.output_scanline < info.output_height) {
        // Rows are decoded straight into the bitmap, and each read advances output_scanline. An
        // error midway leaves the image partly filled.
        JSAMPROW line = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &line, 1);
    }
    // The density is set only if both axes have one; otherwise the image keeps its default.
    if (DotsPerMeter(info.X_density, info.density_unit) > 0 && DotsPerMeter(info.Y_density, info.density_unit) > 0) {
        image.setDotsPerMeterX(DotsPerMeter(info.X_density, info.density_unit));
        image.setDotsPerMeterY(DotsPerMeter(info.Y_density, info.density_unit));
    }
    // This reads on to the end-of-image marker, so an error here still jumps back and makes the
    // outcome Failed.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return Outcome::Decoded;
}

} // namespace

// Returns nullopt only after the header has been read, so the device has then moved on from where
// it stood.
std::optional<Result<QImage>> ReadJpeg(QIODevice& device)
{
    QImage image;
    QString reason;
    switch (DecodeInto(device, image, reason)) {
    case Outcome::Decoded:
        return Result<QImage>(std::move(image));
    case Outcome::NeedsGeneralReader:
        return std::nullopt;
    case Outcome::Failed:
        break;
    }
    // The image, perhaps partly decoded, is dropped here and only the reason is passed on.
    return Result<QImage>(Error{reason});
}

} // namespace Zandrel
