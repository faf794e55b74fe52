// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TVectorExport.h"

#include "platform/io/AtomicFile.h"
#include "platform/io/Bitmap.h"
#include "platform/io/DeferredFailureDevice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TVectorExport)
};

// SVG is written here rather than through Qt's SVG generator, which the PDF's
// drawing code could otherwise share: as text, Qt's generator writes control
// characters that no XML reader accepts and splits a glyph wherever its font falls
// back; as outlines it took 3.7 times as long (3.0 s for 100,000 glyphs) and wrote
// 1.5 times the bytes.
// SVG is written in pieces of about this size: the file is unbuffered.
constexpr qsizetype kPiece = 1 << 20;

class SvgWriter {
public:
    explicit SvgWriter(QIODevice& device) : m_device(device) { m_text.reserve(kPiece + 4096); }

    SvgWriter& operator<<(const QByteArray& text)
    {
        m_text.append(text);
        return *this;
    }
    SvgWriter& operator<<(const char* text)
    {
        m_text.append(text);
        return *this;
    }
    // A coordinate to a thousandth of a pixel, without trailing zeros.
    SvgWriter& operator<<(double value)
    {
        if (std::abs(value) < 0.0005)
            value = 0.0;
        // Room for any double written out whole.
        char digits[400];
        char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3).ptr;
        if (std::find(digits, end, '.') != end) {
            while (end[-1] == '0')
                --end;
            if (end[-1] == '.')
                --end;
        }
        m_text.append(digits, end - digits);
        return *this;
    }
    SvgWriter& Path(const QPainterPath& path)
    {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            if (element.isMoveTo())
                *this << "M" << element.x << " " << element.y;
            else if (element.isLineTo())
                *this << "L" << element.x << " " << element.y;
            else if (element.isCurveTo())
                *this << "C" << element.x << " " << element.y;
            else
                *this << " " << element.x << " " << element.y;
        }
        return *this;
    }
    SvgWriter& Fill(const QColor& color)
    {
        *this << " fill=\"" << color.name(QColor::HexRgb).toLatin1() << "\"";
        if (color.alpha() != 255)
            *this << " fill-opacity=\"" << color.alphaF() << "\"";
        return *this;
    }
    // Writes what has gathered once it is a piece, or at the end.
    Status Flush(bool atEnd = false)
    {
        if (m_text.size() < kPiece && !atEnd)
            return {};
        const qint64 written = m_device.write(m_text);
        if (written != m_text.size())
            return Error{m_device.errorString()};
        m_text.clear();
        return {};
    }

private:
    QIODevice& m_device;
    QByteArray m_text;
};

// Text for an attribute or an element. Characters that XML cannot hold at all (most
// control characters) become U+FFFD, as a lone surrogate does in UTF-8.
QByteArray Escaped(QString text)
{
    for (QChar& character : text) {
        const char16_t code = character.unicode();
        const bool allowed = code >= 0x20 ? code < 0xFFFE : (code == u'\t' || code == u'\n' || code == u'\r');
        if (!allowed)
            character = QChar::ReplacementCharacter;
    }
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&apos;")).toUtf8();
}

// The glyphs, pending ones under finished ones as on screen, while the progress lets
// it go on; whether it did to the end.
template <typename Visit>
bool ForEachGlyph(const TProjectFile::Snapshot& picture, const Progress& progress, Visit&& visit)
{
    std::size_t total = picture.pending.size();
    for (const Stroke& stroke : picture.finished)
        total += stroke.size();
    constexpr std::size_t kGlyphsBetweenReports = 1024;
    std::size_t done = 0;
    const auto each = [&](const Stroke& stroke) {
        for (const TSymbol& glyph : stroke) {
            if (done++ % kGlyphsBetweenReports == 0 && !GoOn(progress, double(done) / double(total)))
                return false;
            visit(glyph);
        }
        return true;
    };
    if (!each(picture.pending))
        return false;
    for (const Stroke& stroke : picture.finished)
        if (!each(stroke))
            return false;
    return true;
}

// How much of an SVG's time the canvas takes; the glyphs take the rest.
constexpr double kSvgCanvasShare = 0.06;
// How much of a PDF's time goes to the canvas, and to it and the glyphs; finishing
// the file, in which Qt compresses what was drawn, takes the rest.
constexpr double kPdfCanvasShare = 0.2;
constexpr double kPdfGlyphsShare = 0.35;

Status WriteSvg(const TProjectFile::Snapshot& picture, QIODevice& device, TVectorExport::Glyphs glyphs,
                const Progress& progress)
{
    SvgWriter svg(device);
    const QByteArray width = QByteArray::number(picture.canvas.width());
    const QByteArray height = QByteArray::number(picture.canvas.height());
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
        << "width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
        << "<image x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height
        << "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
    QByteArray png;
    QBuffer pngDevice(&png);
    pngDevice.open(QIODevice::WriteOnly);
    if (Status encoded = WriteLosslessImage(picture.canvas, pngDevice, ImageFileFormat::Png,
                                            PartOf(progress, 0.0, kSvgCanvasShare));
        !encoded)
        return encoded;
    // In pieces of a multiple of three bytes, so that they join into one base64 text.
    constexpr qsizetype kBase64Piece = 3 * (kPiece / 4);
    for (qsizetype at = 0; at < png.size(); at += kBase64Piece) {
        svg << png.mid(at, kBase64Piece).toBase64();
        if (Status flushed = svg.Flush(); !flushed)
            return flushed;
    }
    png = QByteArray();
    svg << "\"/>\n";
    Status status;
    const bool all = ForEachGlyph(picture, PartOf(progress, kSvgCanvasShare, 1.0), [&](const TSymbol& glyph) {
        if (!status)
            return;
        if (glyphs == TVectorExport::Glyphs::Outlines) {
            const QPainterPath outline = glyph.Outline();
            if (outline.isEmpty())
                return;
            svg << "<path";
            svg.Fill(glyph.GetBrush().color());
            if (outline.fillRule() == Qt::OddEvenFill)
                svg << " fill-rule=\"evenodd\"";
            svg << " d=\"";
            svg.Path(outline) << "\"/>\n";
        } else {
            const TSymbol::Layout layout = glyph.TextLayout();
            svg << "<text x=\"" << layout.baseline.x() << "\" y=\"" << layout.baseline.y() << "\" font-family=\""
                << Escaped(layout.font.family()) << "\" font-size=\"" << glyph.GetFont().GetPixelSize() << "px\"";
            svg.Fill(glyph.GetBrush().color());
            svg << " transform=\"rotate(" << double(glyph.GetAngle()) << " " << double(glyph.GetX()) << " "
                << double(glyph.GetY()) << ")\" xml:space=\"preserve\">" << Escaped(glyph.GetSymbol()) << "</text>\n";
        }
        status = svg.Flush();
    });
    if (!status)
        return status;
    if (!all)
        return Cancelled();
    svg << "</svg>\n";
    return svg.Flush(true);
}

Status WritePdf(const TProjectFile::Snapshot& picture, QIODevice& file, TVectorExport::Glyphs glyphs,
                const Progress& progress)
{
    DeferredFailureDevice device(file);
    QPdfWriter pdf(&device);
    // One canvas pixel is one unit of a 96 DPI page as large as the canvas.
    constexpr int kDpi = 96;
    pdf.setResolution(kDpi);
    pdf.setPageMargins(QMarginsF());
    pdf.setPageSize(QPageSize(QSizeF(picture.canvas.width() * 72.0 / kDpi, picture.canvas.height() * 72.0 / kDpi),
                              QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf.setCreator(QStringLiteral("Zandrel"));
    QPainter painter;
    if (!painter.begin(&pdf))
        return Error{device.Failed() ? file.errorString() : Messages::tr("the PDF could not be started.")};
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPointF(0, 0), picture.canvas);
    painter.setPen(Qt::NoPen);
    if (!GoOn(progress, kPdfCanvasShare)) {
        painter.end();
        return Cancelled();
    }
    const bool all = ForEachGlyph(picture, PartOf(progress, kPdfCanvasShare, kPdfGlyphsShare), [&](const TSymbol& glyph) {
        if (glyphs == TVectorExport::Glyphs::Outlines) {
            painter.fillPath(glyph.Outline(), glyph.GetBrush());
            return;
        }
        const TSymbol::Layout layout = glyph.TextLayout();
        painter.save();
        painter.setTransform(layout.turn);
        painter.setFont(QFont(layout.font, &pdf));
        painter.setPen(glyph.GetBrush().color());
        painter.drawText(layout.baseline, glyph.GetSymbol());
        painter.restore();
    });
    const bool ended = painter.end();
    if (!all)
        return Cancelled();
    if (device.Failed())
        return Error{file.errorString()};
    if (!ended)
        return Error{Messages::tr("the PDF could not be finished.")};
    return {};
}

} // namespace

Status TVectorExport::Write(const TProjectFile::Snapshot& picture, const QString& fileName, Format format,
                            Glyphs glyphs, const Progress& progress)
{
    return WriteAtomically(
        fileName,
        [&](QIODevice& device) {
            return format == Format::Svg ? WriteSvg(picture, device, glyphs, progress)
                                         : WritePdf(picture, device, glyphs, progress);
        },
        Links::Followed, progress);
}

Status TVectorExport::Save(TProject& project, const QString& fileName, Format format, Glyphs glyphs)
{
    return Write(TProjectFile::Take(project), fileName, format, glyphs);
}

} // namespace Zandrel
