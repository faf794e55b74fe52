// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/GlyphsReader.h"

#include "engine/core/DrawingLimits.h"
#include "engine/core/ProjectLimits.h"

#include <QColor>

#include <array>

namespace Zandrel::ProjectJson {

QString GlyphsReader::Shared(std::string_view text)
{
    constexpr std::size_t kMaxShared = 4096;
    // Looked up by the raw UTF-8, so a character met before is not converted again.
    if (const auto found = m_texts.find(text); found != m_texts.end())
        return found->second;
    QString made = FromUtf8(text);
    // The key is a view and not a copy, so the characters it points at must stay in place for as
    // long as this reader looks texts up. Once the table is full, further texts are still read
    // correctly but each gets a string of its own, which bounds the table however many different
    // texts a file holds.
    if (m_texts.size() < kMaxShared)
        m_texts.emplace(text, made);
    return made;
}

QBrush GlyphsReader::BrushOf(std::uint32_t argb)
{
    constexpr std::size_t kMaxShared = 4096;
    if (const auto found = m_brushes.find(argb); found != m_brushes.end())
        return found->second;
    QBrush brush(QColor::fromRgba(argb));
    // Bounded like the texts: a colour past the limit gets a new brush each time.
    if (m_brushes.size() < kMaxShared)
        m_brushes.emplace(argb, brush);
    return brush;
}

bool GlyphsReader::ReadFonts(Json value)
{
    ondemand::array fonts;
    std::size_t count = 0;
    if (!m_check.ArrayOrEmpty(std::move(value), fonts, count))
        return false;
    // Checked before anything is reserved, so that the file's count cannot ask for memory without
    // bound.
    if (count > std::size_t(kMaxProjectGlyphs))
        return m_check.Refuse(Messages::tr("it lists %1 fonts, more than it can have glyphs.").arg(count));
    if (count == 0)
        return true;
    m_fontOf.reserve(count);
    qsizetype i = 0;
    for (Json font : fonts) {
        // The count came from a first pass over the array; this stops the walk if it yields more
        // than that.
        if (i == qsizetype(count))
            return m_check.CountedFewer();
        // Raised before the font is read, so that refusals number the fonts from one.
        ++i;
        QString family;
        float size = 0.0f;
        const bool read = m_check.Elements(std::move(font), 2, [&](std::size_t k, Json element) {
            if (k == 0) {
                // Text fails only on broken JSON. A family that is missing or no string comes back
                // empty and is refused just below.
                if (!m_check.Text(std::move(element), family))
                    return false;
                return !family.isEmpty() || m_check.Refuse(Messages::tr("font %1 has no family.").arg(i));
            }
            return m_check.Real(std::move(element), 0.0, kMaxGlyphSize,
                                [i] { return Messages::tr("the size of font %1 (points)").arg(i); }, size);
        });
        if (!read)
            return false;
        // Fonts that come out alike, such as missing families drawn in the fallback, are made once.
        std::pair<QString, float> key(m_family(family), size);
        // The index offered is the one the next made font would get, and it is kept only if the
        // key is new. Three entries that come out as A 12, A 12 and B 12 give m_fontOf {0, 0, 1}
        // and two made fonts. The font must therefore be appended right here whenever the key was
        // added, or later indices would point at the wrong font.
        auto [made, added] = m_madeIndex.try_emplace(std::move(key), std::uint32_t(m_madeFonts.size()));
        if (added)
            m_madeFonts.emplace_back(made->first.first, made->first.second);
        // One entry for each font of the file, repeated or not, since glyphs refer to fonts by
        // their place in the file's table.
        m_fontOf.push_back(made->second);
    }
    return !m_check.Refusal();
}

bool GlyphsReader::ReadStroke(Json value, const std::function<QString()>& where, Stroke& stroke)
{
    ondemand::array glyphs;
    std::size_t count = 0;
    // The array has to be opened and counted first; a missing one leaves the count at 0, and
    // ReadGlyphs then returns at once without touching it.
    return m_check.ArrayOrEmpty(std::move(value), glyphs, count) && ReadGlyphs(glyphs, count, where, stroke);
}

bool GlyphsReader::ReadGlyphs(ondemand::array& glyphs, std::size_t count, const std::function<QString()>& where,
                              Stroke& stroke)
{
    if (count == 0)
        return true;
    // The total runs over all strokes this reader reads, and is raised before the reserve below,
    // so a stroke that would pass the limit is refused before room is made for its glyphs.
    m_glyphs += qint64(count);
    if (m_glyphs > kMaxProjectGlyphs)
        return m_check.Refuse(
            Messages::tr("it holds more than the %1 glyphs a project can have.").arg(kMaxProjectGlyphs));
    stroke.reserve(count);
    qsizetype i = 0;
    for (Json glyph : glyphs) {
        if (i == qsizetype(count))
            return m_check.CountedFewer();
        // Within a long stroke too, so that the progress is told at bounded intervals.
        constexpr qsizetype kGlyphsBetweenReports = 4096;
        // The count starts anew with each stroke, so shorter strokes do not report from here. When
        // told to stop, this returns false without noting a refusal, unlike the failed checks.
        if (++i % kGlyphsBetweenReports == 0 && !m_tell())
            return false;
        // Called only when a refusal is written, so a glyph that passes builds no text for its
        // name.
        const auto what = [i, &where] { return Messages::tr("glyph %1 of %2").arg(i).arg(where()); };
        const auto anchor = [&what] { return Messages::tr("the anchor of %1").arg(what()); };
        QString text;
        std::int32_t x = 0;
        std::int32_t y = 0;
        float angle = 0.0f;
        qint64 font = 0;
        std::uint32_t color = 0;
        float turn = 0.0f;
        std::int32_t shift[2] = {0, 0};
        TPenTrace trace;
        // A glyph that the dynamics moved or turned, or that a pen laid, has three
        // more values, and then the pen's trace; others end with their colour.
        const bool read = m_check.Elements(std::move(glyph), 10, [&](std::size_t k, Json value) {
            // Only a missing value is let through, and its default stays: a glyph of six values
            // gets turn 0, shift (0, 0) and no trace. One that is there but of the wrong kind
            // still goes to its check, and a missing value among the first six is refused.
            if (k > 5 && value.error() == simdjson::INDEX_OUT_OF_BOUNDS)
                return true;
            switch (k) {
            case 0: {
                std::string_view utf8;
                const Taken taken = m_check.Take(value.get_string(), utf8);
                if (taken == Taken::Value)
                    text = Shared(utf8);
                // The checker has already noted where the JSON broke; a value that is only missing
                // or no string leaves the text empty and is refused below.
                if (taken == Taken::Broken)
                    return false;
                if (text.isEmpty() || text.size() > kMaxGlyphText)
                    return m_check.Refuse(Messages::tr("%1 has no text or a text longer than %2 characters.")
                                              .arg(what())
                                              .arg(kMaxGlyphText));
                return true;
            }
            case 1:
                return m_check.Coordinate(std::move(value), anchor, x);
            case 2:
                return m_check.Coordinate(std::move(value), anchor, y);
            case 3:
                return m_check.Finite(
                    std::move(value), [&what] { return Messages::tr("the angle of %1").arg(what()); }, angle);
            case 4:
                // This range is what makes the index into m_fontOf below valid, so ReadFonts must
                // have run before any stroke is read. The size is made signed before the
                // subtraction: with no fonts the upper bound is -1, and every index is refused
                // instead of the bound wrapping round to a huge one.
                return m_check.Integer(std::move(value), 0, qint64(m_fontOf.size()) - 1,
                                       [&what] { return Messages::tr("the font of %1").arg(what()); }, font);
            case 5:
                return m_check.Color(std::move(value),
                                     [&what] { return Messages::tr("the colour of %1").arg(what()); }, color);
            case 6:
                return m_check.Finite(
                    std::move(value), [&what] { return Messages::tr("the turn of %1").arg(what()); }, turn);
            case 7:
            case 8:
                // Values 7 and 8 are the shift's x and y, stored at 0 and 1.
                return m_check.Coordinate(std::move(value),
                                          [&what] { return Messages::tr("the shift of %1").arg(what()); },
                                          shift[k - 7]);
            default:
                return ReadTrace(std::move(value), [&what] { return Messages::tr("the pen's trace of %1").arg(what()); },
                                 trace);
            }
        });
        if (!read)
            return false;
        // Two lookups: the glyph's number picks an entry of the file's table, and that entry picks
        // the made font. With m_fontOf {0, 0, 1}, font 2 is m_madeFonts[1]. The glyph is made only
        // once all its values have passed.
        stroke.emplace_back(text, x, y, angle, BrushOf(color), m_madeFonts[m_fontOf[std::size_t(font)]]);
        // The anchor read above already includes the shift; PathPoint subtracts it to find where
        // the path put the glyph.
        stroke.back().KeepVariation(turn, QPoint(shift[0], shift[1]));
        stroke.back().SetTrace(std::move(trace));
    }
    return !m_check.Refusal();
}

template <typename What>
bool GlyphsReader::ReadTrace(Json value, const What& what, TPenTrace& trace)
{
    using Point = TPenTracePoint;
    ondemand::array numbers;
    std::size_t count = 0;
    // The order matters: the array is counted only once it is known to be one. An empty array
    // passes, as no points.
    if (m_check.Take(value.get_array(), numbers) != Taken::Value ||
        m_check.Take(numbers.count_elements(), count) != Taken::Value || count % 6 != 0)
        return m_check.Refusal() ? false
                                 : m_check.Refuse(Messages::tr("%1 is not a list of six numbers a point.").arg(what()));
    // Counted over all the glyphs this reader reads, and checked before the trace is resized.
    m_tracePoints += qint64(count / 6);
    if (m_tracePoints > kMaxTracePoints)
        return m_check.Refuse(Messages::tr("it holds more than the %1 points of pen traces a project can have.")
                                  .arg(kMaxTracePoints));
    // Each part of a point and its range.
    static constexpr std::array<std::pair<qint64, qint64>, 6> kRanges = {{
        {-kMaxTraceCoordinate, kMaxTraceCoordinate},
        {-kMaxTraceCoordinate, kMaxTraceCoordinate},
        {0, INT32_MAX},
        {0, Point::kPressureUnits},
        {-Point::kMaxTilt, Point::kMaxTilt},
        {-Point::kMaxTilt, Point::kMaxTilt},
    }};
    // Made at full size up front, so the loop can fill points by index; the check against the
    // count keeps that index in range.
    trace.resize(count / 6);
    std::size_t i = 0;
    for (Json number : numbers) {
        if (i == count)
            return m_check.CountedFewer();
        qint64 read = 0;
        // The remainder picks the part and the quotient the point: number 14 is part 2, the time,
        // of point 2, counting both from zero.
        if (!m_check.Integer(std::move(number), kRanges[i % 6].first, kRanges[i % 6].second, what, read))
            return false;
        Point& point = trace[i / 6];
        switch (i % 6) {
        case 0: point.x = std::int32_t(read); break;
        case 1: point.y = std::int32_t(read); break;
        case 2: point.time = std::int32_t(read); break;
        case 3: point.pressure = std::int16_t(read); break;
        case 4: point.tiltX = std::int16_t(read); break;
        default: point.tiltY = std::int16_t(read); break;
        }
        ++i;
    }
    return true;
}

} // namespace Zandrel::ProjectJson
