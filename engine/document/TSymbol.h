// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/PenSample.h"
#include "engine/document/TStrokeSource.h"
#include "platform/graphics/Font.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace Zandrel {

class Graphics;

// One laid character, centred on its anchor in canvas coordinates and turned about it.
class TSymbol {
public:
    TSymbol(QString symbol, std::int32_t x, std::int32_t y, float angle, QBrush brush, Font font);

    // Draws the glyph shifted by the offset and leaves its transform installed on the context.
    void Draw(Graphics& go, std::int32_t xOffset, std::int32_t yOffset) const;
    void SetAngle(float angle);
    // The glyph was moved across the path by the shift and turned by the turn from
    // where the path put it; turned again, it keeps both.
    void KeepVariation(float turn, QPoint shift)
    {
        m_turn = turn;
        m_shift = shift;
    }
    float GetTurn() const { return m_turn; }
    QPoint GetShift() const { return m_shift; }
    // Where the path put the glyph.
    QPoint PathPoint() const { return QPoint(m_x, m_y) - m_shift; }
    // What the pen reported along the path from the glyph before (or the press) up
    // to this one, and after it up to the release for a drag's last glyph; empty when
    // the glyph was laid with a mouse.
    const TPenTrace& GetTrace() const { return m_trace ? *m_trace : kNoTrace; }
    void SetTrace(TPenTrace trace)
    {
        m_trace = trace.empty() ? nullptr : std::make_shared<const TPenTrace>(std::move(trace));
    }
    // The filled shape Draw draws, in canvas coordinates, turned.
    QPainterPath Outline() const;
    // Where Draw lays the text out, upright, in canvas coordinates: the font resolved
    // for the reference device, the baseline's start and the transform that turns it.
    struct Layout {
        QFont font;
        QPointF baseline;
        QTransform turn;
    };
    Layout TextLayout() const;

    std::int32_t GetX() const { return m_x; }
    std::int32_t GetY() const { return m_y; }
    float GetAngle() const { return m_angle; }
    const QString& GetSymbol() const { return m_symbol; }
    const QBrush& GetBrush() const { return m_brush; }
    const Font& GetFont() const { return m_font; }
    std::int32_t GetFontHeight() const { return m_fntHeight; }
    // Every pixel the glyph can touch, in canvas coordinates, at its current angle.
    QRect GetBounds() const { return m_bounds; }

private:
    // Nothing of a glyph reaches farther from its anchor than this square, whatever
    // its character: a cluster of stacked marks or a broken font cannot make it huge.
    QRectF Limit() const;
    // The upper-left corner of the text's box for a text of the width.
    QPointF BoxTopLeft(float width) const;
    // Where the upright glyph can put ink: its outline, or its layout box if it has none.
    QRectF ComputeReach() const;
    QRect ComputeBounds() const;
    // What Draw fills on a context of the reference resolution, made once.
    PlacedOutline ComputeShape() const;

    std::int32_t m_x;
    std::int32_t m_y;
    float m_angle;
    QString m_symbol;
    QBrush m_brush;
    Font m_font;
    std::int32_t m_fntHeight;
    // The advance on the reference device, measured when the glyph is made: drawing
    // never measures, so that threads drawing tiles share no font and no lock.
    double m_advance;
    float m_turn = 0.0f;
    QPoint m_shift;
    // Shared between the copies of a glyph that the history keeps.
    std::shared_ptr<const TPenTrace> m_trace;
    static inline const TPenTrace kNoTrace;
    QRectF m_reach;
    QRect m_bounds;
    PlacedOutline m_shape;
};

// The glyphs of one stroke, in the order they were laid, with what made them and
// which stroke it is. Copies share the glyphs and the source until one of them is
// changed, so that a snapshot of a project's strokes costs nothing, whatever their
// number, and keeps them as they were while the project goes on. Only a change
// through a stroke copies what it changes, when others share it.
class Stroke {
public:
    using Glyphs = std::vector<TSymbol>;
    using value_type = TSymbol;
    using size_type = std::size_t;
    using iterator = Glyphs::iterator;
    using const_iterator = Glyphs::const_iterator;

    Stroke() = default;
    Stroke(std::size_t count, const TSymbol& glyph) : m_glyphs(std::make_shared<Glyphs>(count, glyph)) {}
    Stroke(std::initializer_list<TSymbol> glyphs) : m_glyphs(std::make_shared<Glyphs>(glyphs)) {}
    template <typename Iterator>
    Stroke(Iterator first, Iterator last) : m_glyphs(std::make_shared<Glyphs>(first, last))
    {
    }

    bool empty() const { return size() == 0; }
    std::size_t size() const { return m_glyphs ? m_glyphs->size() : 0; }
    const_iterator begin() const { return Read().begin(); }
    const_iterator end() const { return Read().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const TSymbol& operator[](std::size_t index) const { return Read()[index]; }
    const TSymbol& at(std::size_t index) const { return Read().at(index); }
    const TSymbol& front() const { return Read().front(); }
    const TSymbol& back() const { return Read().back(); }

    iterator begin() { return Own().begin(); }
    iterator end() { return Own().end(); }
    TSymbol& operator[](std::size_t index) { return Own()[index]; }
    TSymbol& front() { return Own().front(); }
    TSymbol& back() { return Own().back(); }
    void push_back(const TSymbol& glyph) { Own().push_back(glyph); }
    void push_back(TSymbol&& glyph) { Own().push_back(std::move(glyph)); }
    template <typename... Arguments>
    TSymbol& emplace_back(Arguments&&... arguments)
    {
        return Own().emplace_back(std::forward<Arguments>(arguments)...);
    }
    void pop_back() { Own().pop_back(); }
    void reserve(std::size_t count) { Own().reserve(count); }
    void clear()
    {
        m_glyphs.reset();
        m_source.reset();
    }
    iterator erase(const_iterator first, const_iterator last) { return Own().erase(first, last); }
    template <typename Iterator>
    iterator insert(const_iterator at, Iterator first, Iterator last)
    {
        return Own().insert(at, first, last);
    }

    // What made the stroke; unknown for a stroke that keeps only its glyphs.
    const TStrokeSource& Source() const { return m_source ? *m_source : kNoSource; }
    // The source, this stroke's alone, to add to.
    TStrokeSource& OwnSource();
    void SetSource(TStrokeSource source) { m_source = std::make_shared<TStrokeSource>(std::move(source)); }
    // Which of a project's strokes this is: it stays as the stroke grows, is finished, undone or redone.
    std::uint64_t Id() const { return m_id; }
    void SetId(std::uint64_t id) { m_id = id; }

private:
    const Glyphs& Read() const { return m_glyphs ? *m_glyphs : kNoGlyphs; }
    // The glyphs, this stroke's alone.
    Glyphs& Own();

    std::shared_ptr<Glyphs> m_glyphs;
    std::shared_ptr<TStrokeSource> m_source;
    std::uint64_t m_id = 0;
    static inline const Glyphs kNoGlyphs;
    static inline const TStrokeSource kNoSource{0, {}, false};
};

// Every pixel the stroke's glyphs can touch, in canvas coordinates.
QRect BoundsOf(const Stroke& stroke);

} // namespace Zandrel
