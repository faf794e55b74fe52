// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/GlyphShapes.h"

#include <QByteArray>
#include <QTransform>

#include <hb.h>

#include <memory>
#include <unordered_map>

namespace Zandrel {

namespace {

// Bounds on what is kept: every face holds the tables it was asked for, every
// glyph its outline; past a bound the oldest faces or a face's glyphs are read again.
constexpr std::size_t kMaxFaces = 16;
constexpr std::size_t kMaxGlyphsPerFace = 4096;

hb_blob_t* TableOf(hb_face_t*, hb_tag_t tag, void* userData)
{
    const auto* font = static_cast<const QRawFont*>(userData);
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), '\0'};
    auto* table = new QByteArray(font->fontTable(name));
    if (table->isEmpty()) {
        delete table;
        return nullptr;
    }
    return hb_blob_create(table->constData(), static_cast<unsigned>(table->size()), HB_MEMORY_MODE_READONLY, table,
                          [](void* data) { delete static_cast<QByteArray*>(data); });
}

// Font units in, y pointing up, into a path whose y points down.
struct PathSink {
    QPainterPath path;
};

hb_draw_funcs_t* DrawFunctions()
{
    static hb_draw_funcs_t* const functions = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(
            f,
            [](hb_draw_funcs_t*, void* sink, hb_draw_state_t*, float x, float y, void*) {
                static_cast<PathSink*>(sink)->path.moveTo(x, -y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(
            f,
            [](hb_draw_funcs_t*, void* sink, hb_draw_state_t*, float x, float y, void*) {
                static_cast<PathSink*>(sink)->path.lineTo(x, -y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(
            f,
            [](hb_draw_funcs_t*, void* sink, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
                static_cast<PathSink*>(sink)->path.quadTo(cx, -cy, x, -y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(
            f,
            [](hb_draw_funcs_t*, void* sink, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
               float y, void*) { static_cast<PathSink*>(sink)->path.cubicTo(c1x, -c1y, c2x, -c2y, x, -y); },
            nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(
            f,
            [](hb_draw_funcs_t*, void* sink, hb_draw_state_t*, void*) {
                static_cast<PathSink*>(sink)->path.closeSubpath();
            },
            nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return functions;
}

// One font file's outlines, in font units.
class Face {
public:
    explicit Face(const QRawFont& font) : m_font(font)
    {
        m_face.reset(hb_face_create_for_tables(TableOf, &m_font, nullptr));
        m_units = hb_face_get_upem(m_face.get());
        m_glyphCount = hb_face_get_glyph_count(m_face.get());
        m_hbFont.reset(hb_font_create(m_face.get()));
        hb_font_set_scale(m_hbFont.get(), int(m_units), int(m_units));
    }

    // False for fonts without outline tables of their own (bitmap and Type 1 fonts).
    bool HasTables() const { return m_glyphCount > 0 && m_units > 0; }
    unsigned UnitsPerEm() const { return m_units; }

    const QPainterPath& Shape(std::uint32_t glyph)
    {
        if (const auto found = m_shapes.find(glyph); found != m_shapes.end())
            return found->second;
        if (m_shapes.size() >= kMaxGlyphsPerFace)
            m_shapes.clear();
        PathSink sink;
        if (glyph < m_glyphCount)
            hb_font_get_glyph_shape(m_hbFont.get(), glyph, DrawFunctions(), &sink);
        return m_shapes.emplace(glyph, std::move(sink.path)).first->second;
    }

private:
    struct FaceRelease {
        void operator()(hb_face_t* face) const { hb_face_destroy(face); }
    };
    struct FontRelease {
        void operator()(hb_font_t* font) const { hb_font_destroy(font); }
    };

    // The face reads its tables through this copy of the font.
    QRawFont m_font;
    std::unique_ptr<hb_face_t, FaceRelease> m_face;
    std::unique_ptr<hb_font_t, FontRelease> m_hbFont;
    unsigned m_units = 0;
    unsigned m_glyphCount = 0;
    std::unordered_map<std::uint32_t, QPainterPath> m_shapes;
};

// The font header names one font file: it holds the checksum of the whole file and when it was made.
Face& FaceOf(const QRawFont& font, const QByteArray& header)
{
    // Fonts belong to the thread that made them, and so do their faces.
    thread_local std::unordered_map<QByteArray, std::unique_ptr<Face>> faces;
    if (const auto found = faces.find(header); found != faces.end())
        return *found->second;
    if (faces.size() >= kMaxFaces)
        faces.clear();
    return *faces.emplace(header, std::make_unique<Face>(font)).first->second;
}

} // namespace

QPainterPath GlyphShape(const QRawFont& font, std::uint32_t glyph)
{
    if (!font.isValid())
        return QPainterPath();
    constexpr qsizetype kHeaderSize = 54;
    const QByteArray header = font.fontTable("head");
    Face* face = header.size() >= kHeaderSize ? &FaceOf(font, header) : nullptr;
    if (!face || !face->HasTables())
        return font.pathForGlyph(glyph);
    const qreal scale = font.pixelSize() / face->UnitsPerEm();
    return QTransform::fromScale(scale, scale).map(face->Shape(glyph));
}

} // namespace Zandrel
