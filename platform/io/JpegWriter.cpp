// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/JpegWriter.h"

#include "platform/io/JpegErrors.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

#include <array>
#include <jerror.h>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(JpegWriter)
};

constexpr int kQuality = 75;

// Hands the encoder's output to the device in large pieces.
struct Destination {
    // Must stay the first member: libjpeg only hands back info->dest, and the callbacks cast that
    // pointer to the whole Destination.
    jpeg_destination_mgr manager;
    QIODevice* device;
    std::array<JOCTET, 1 << 16> buffer;
};

void InitDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer.data();
    destination->manager.free_in_buffer = destination->buffer.size();
}

// libjpeg calls this when the buffer is full. The whole buffer is written whatever free_in_buffer
// says, as the library's contract asks, and a short write ends the encoding through ERREXIT.
boolean EmptyOutputBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    const auto size = static_cast<qint64>(destination->buffer.size());
    if (destination->device->write(reinterpret_cast<const char*>(destination->buffer.data()), size) != size)
        ERREXIT(info, JERR_FILE_WRITE);
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    // Only the used part remains to be written: with 60000 bytes still free of 65536, the last
    // 5536 go out.
    const auto size = static_cast<qint64>(destination->buffer.size() - destination->manager.free_in_buffer);
    if (destination->device->write(reinterpret_cast<const char*>(destination->buffer.data()), size) != size)
        ERREXIT(info, JERR_FILE_WRITE);
}

J_COLOR_SPACE InputColorSpace()
{
    // 32-bit pixels 0xAARRGGBB in memory order.
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
}

int DotsPerInch(int dotsPerMeter)
{
    // An inch is 0.0254 m, so 3780 dots per metre give 96.012, rounded to 96. The bounds keep the
    // result within the 16-bit density fields, and an unset 0 becomes 1.
    return qBound(1, qRound(dotsPerMeter * 0.0254), 65535);
}

} // namespace

Status WriteJpeg(const QImage& bitmap, QIODevice& device)
{
    const bool direct = bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage pixels = direct ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull())
        return Error{Messages::tr("there is not enough memory to encode the image.")};

    // Nothing with a destructor may live between setjmp and the end of encoding.
    jpeg_compress_struct info{};
    JpegErrors errors{};
    Destination destination{};
    info.err = InstallJpegErrors(errors);
    // Returns a second time, with a nonzero value, when an error jumps back here. The zeroed info
    // lets the destroy call work even if creation itself failed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return Error{QString::fromLocal8Bit(errors.message)};
    }
    // Clears the structure except for its error handler, so dest and the image fields can only be
    // set after it.
    jpeg_create_compress(&info);
    destination.device = &device;
    destination.manager.init_destination = InitDestination;
    destination.manager.empty_output_buffer = EmptyOutputBuffer;
    destination.manager.term_destination = TermDestination;
    info.dest = &destination.manager;

    info.image_width = static_cast<JDIMENSION>(pixels.width());
    info.image_height = static_cast<JDIMENSION>(pixels.height());
    info.input_components = 4;
    info.in_color_space = InputColorSpace();
    // Picks its defaults from in_color_space, which must be set by now, and resets quality and
    // density, so those follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    // Unit 1 means dots per inch.
    info.density_unit = 1;
    info.X_density = static_cast<UINT16>(DotsPerInch(pixels.dotsPerMeterX()));
    info.Y_density = static_cast<UINT16>(DotsPerInch(pixels.dotsPerMeterY()));
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The library's row type is not const, but the compressor only reads the pixels. Each
        // write advances next_scanline, which ends the loop.
        auto* line = const_cast<JSAMPLE*>(pixels.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Flushes the tail through TermDestination, so a failed last write still arrives at the setjmp
    // above.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return {};
}

} // namespace Zandrel
