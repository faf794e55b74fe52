// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/ProjectWriter.h"

#include "engine/core/Enums.h"
#include "engine/files/JsonText.h"
#include "engine/core/Enums.h"
#include "engine/files/SettingsJson.h"
#include "engine/files/StrokeSourceJson.h"
#include "platform/graphics/Color.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace Zandrel {

namespace {

// Writes a project snapshot as one JSON object, streamed through JsonText to the caller's
// callback. GlyphWriter first walks all the strokes to number their distinct fonts, then writes
// the font table and later the glyphs, which name their fonts by index. Its walk and the writing
// must take the strokes in the same order, pending first and then the finished ones, because a
// single running position links the two. The strokes' sources follow in a section of their own.
void WriteContinuation(JsonText& json, const TProject::Continuation& continuation)
{
    json.OpenObject();
    json.Key("x");
    json.Integer(continuation.lastPoint.x());
    json.Key("y");
    json.Integer(continuation.lastPoint.y());
    json.Key("color");
    // The brush is kept signed: the cast turns -16777216 into 0xff000000, and the reader casts it
    // back.
    WriteColor(json, static_cast<std::uint32_t>(continuation.lastBrush));
    json.Key("spacing");
    json.Number(continuation.distance);
    json.Key("sizeFactor");
    json.Number(continuation.lineSizeFactor);
    json.Key("seed");
    json.Integer(continuation.seed);
    json.CloseObject();
}

void WriteView(JsonText& json, const TView& view)
{
    json.OpenObject();
    json.Key("x");
    json.Integer(view.GetOrigin().x());
    json.Key("y");
    json.Integer(view.GetOrigin().y());
    json.Key("zoom");
    json.Number(view.GetZoom());
    json.CloseObject();
}

// The glyphs of a project and the font table they refer to, as the file keeps them:
// the table is written first, where a reader looks for it before the glyphs.
class GlyphWriter {
public:
    explicit GlyphWriter(const TProjectFile::Snapshot& project)
    {
        const auto index = [this](const Stroke& stroke) {
            for (const TSymbol& glyph : stroke) {
                const Font& font = glyph.GetFont();
                // A family and size seen for the first time gets the table's current length as its
                // index; a known pair keeps the one it has. Glyphs in A 12, B 12, A 12 give the
                // indexes 0, 1, 0 and a table of two fonts.
                auto [entry, added] =
                    m_fontIndex.try_emplace(std::pair(font.GetFamily(), font.GetSize()), m_fonts.size());
                // The table points at the map's own keys, which stay where they are as later fonts
                // are inserted.
                if (added)
                    m_fonts.push_back(&entry->first);
                m_fontOf.push_back(std::uint32_t(entry->second));
            }
        };
        index(project.pending);
        for (const Stroke& stroke : project.finished)
            index(stroke);
    }
    void WriteFonts(JsonText& json) const
    {
        json.OpenArray();
        for (const std::pair<QString, float>* font : m_fonts) {
            json.OpenArray();
            json.Text(font->first);
            json.Number(font->second);
            json.CloseArray();
        }
        json.CloseArray();
    }
    // The strokes in the order the table was made; whether the progress lets it go on.
    bool WriteStroke(JsonText& json, const Stroke& stroke, const Progress& progress)
    {
        json.OpenArray();
        for (const TSymbol& glyph : stroke) {
            // The position counts glyphs over all strokes, so reports come at glyphs 0, 4096, 8192
            // and so on, however short the strokes are. Stopping leaves the arrays open, and the
            // text is then not complete JSON.
            if (m_next % kGlyphsBetweenReports == 0 && !GoOn(progress, double(m_next) / double(m_fontOf.size())))
                return false;
            json.OpenArray();
            json.Text(glyph.GetSymbol());
            json.Integer(glyph.GetX());
            json.Integer(glyph.GetY());
            json.Number(glyph.GetAngle());
            // Taken by position alone: a stroke skipped, repeated or changed since the constructor
            // ran would shift the font of each glyph after it.
            json.Integer(m_fontOf[m_next++]);
            WriteColor(json, static_cast<std::uint32_t>(ToArgb(glyph.GetBrush().color())));
            // How the dynamics moved and turned it from its path, for turning it again as the stroke goes on.
            const QPoint shift = glyph.GetShift();
            const TPenTrace& trace = glyph.GetTrace();
            // A glyph has six values, nine with its turn and shift, or ten with a trace as well. A
            // trace alone still brings the three numbers, even as zeros, so that it is always the
            // tenth value.
            if (glyph.GetTurn() != 0.0f || !shift.isNull() || !trace.empty()) {
                json.Number(glyph.GetTurn());
                json.Integer(shift.x());
                json.Integer(shift.y());
            }
            // What a pen reported on the way to it: six whole numbers a point.
            if (!trace.empty()) {
                json.OpenArray();
                for (const TPenTracePoint& point : trace) {
                    json.Integer(point.x);
                    json.Integer(point.y);
                    json.Integer(point.time);
                    json.Integer(point.pressure);
                    json.Integer(point.tiltX);
                    json.Integer(point.tiltY);
                }
                json.CloseArray();
            }
            json.CloseArray();
        }
        json.CloseArray();
        return true;
    }

private:
    static constexpr std::size_t kGlyphsBetweenReports = 4096;
    std::map<std::pair<QString, float>, std::size_t> m_fontIndex;
    std::vector<const std::pair<QString, float>*> m_fonts;
    std::vector<std::uint32_t> m_fontOf;
    std::size_t m_next = 0;
};

} // namespace

bool WriteProjectJson(const TProjectFile::Snapshot& project, const JsonText::Pass& pass, const Progress& progress)
{
    // Built before anything is written, since the font table precedes the glyphs and has to be
    // complete by then.
    GlyphWriter glyphs(project);
    JsonText json(pass);
    json.OpenObject();
    json.Key("format");
    json.Text(TProjectFile::kFormatName);
    json.Key("version");
    json.Integer(TProjectFile::kVersion);
    json.Key("settings");
    WriteSettings(json, project.settings);
    json.Key("continuation");
    WriteContinuation(json, project.continuation);
    json.Key("view");
    WriteView(json, project.view);
    json.Key("fonts");
    glyphs.WriteFonts(json);
    json.Key("pending");
    if (!glyphs.WriteStroke(json, project.pending, progress))
        return false;
    json.Key("finished");
    json.OpenArray();
    for (const Stroke& stroke : project.finished)
        if (!glyphs.WriteStroke(json, stroke, progress))
            return false;
    json.CloseArray();
    json.Key("sources");
    json.OpenObject();
    json.Key("pending");
    // Only the pending stroke can have a drag still open; without one a null pointer is passed.
    WriteStrokeSource(json, project.pending, project.openDrag ? &*project.openDrag : nullptr);
    json.Key("finished");
    json.OpenArray();
    // Sources match strokes by position, and the reader refuses a differing count, so a stroke
    // without glyphs gets its entry in both lists.
    for (const Stroke& stroke : project.finished)
        WriteStrokeSource(json, stroke);
    json.CloseArray();
    json.CloseObject();
    json.CloseObject();
    // Reached only when no stroke was stopped; after a stop the pieces already handed on are all
    // the callback gets.
    json.Finish();
    return true;
}

} // namespace Zandrel
