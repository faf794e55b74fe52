// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/ProjectWriter.h"

#include "engine/core/Enums.h"
#include "engine/files/JsonText.h"
#include "platform/graphics/Color.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace Zandrel {

namespace {

// #AARRGGBB.
void WriteColor(JsonText& json, std::uint32_t argb)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::array<char, 9> text;
    text[0] = '#';
    for (std::size_t i = 0; i < 8; ++i)
        text[8 - i] = kHex[(argb >> (4 * i)) & 0xf];
    json.Text(std::string_view(text.data(), text.size()));
}

void WriteDynamics(JsonText& json, const TDynamics& dynamics)
{
    json.OpenObject();
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        const TDynamics::Response& response = dynamics.*field.response;
        json.Key(field.name);
        json.OpenObject();
        json.Key(kResponseSourceKey);
        json.Text(kPenSourceNames[response.source]);
        json.Key(kResponseMinimumKey);
        json.Integer(response.minimum);
        json.Key(kResponseMaximumKey);
        json.Integer(response.maximum);
        json.Key(kResponseCurveKey);
        json.Integer(response.curve);
        json.CloseObject();
    }
    for (const TDynamicsField& field : kDynamicsJitters) {
        json.Key(field.name);
        json.Integer(dynamics.*field.value);
    }
    json.CloseObject();
}

void WriteSettings(JsonText& json, const TDrawingValues& settings)
{
    json.OpenObject();
    json.Key("family");
    json.Text(settings.family);
    json.Key("size");
    json.Integer(settings.size);
    json.Key("color");
    WriteColor(json, settings.color.rgba());
    json.Key("kerning");
    json.Integer(settings.kerning);
    json.Key("colorMode");
    json.Text(kColorModeNames[settings.colorMode]);
    json.Key("sizeMode");
    json.Text(kLineModeNames[settings.lineMode]);
    json.Key("spacingMode");
    json.Text(kSpacingModeNames[settings.stroke.spacingMode]);
    json.Key("tracking");
    json.Integer(settings.stroke.tracking);
    json.Key("smoothing");
    json.Integer(settings.stroke.smoothing);
    json.Key("repeatText");
    json.Boolean(settings.stroke.repeatText);
    json.Key("dynamics");
    WriteDynamics(json, settings.stroke.dynamics);
    json.CloseObject();
}

void WriteContinuation(JsonText& json, const TProject::Continuation& continuation)
{
    json.OpenObject();
    json.Key("x");
    json.Integer(continuation.lastPoint.x());
    json.Key("y");
    json.Integer(continuation.lastPoint.y());
    json.Key("color");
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
                auto [entry, added] =
                    m_fontIndex.try_emplace(std::pair(font.GetFamily(), font.GetSize()), m_fonts.size());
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
            if (m_next % kGlyphsBetweenReports == 0 && !GoOn(progress, double(m_next) / double(m_fontOf.size())))
                return false;
            json.OpenArray();
            json.Text(glyph.GetSymbol());
            json.Integer(glyph.GetX());
            json.Integer(glyph.GetY());
            json.Number(glyph.GetAngle());
            json.Integer(m_fontOf[m_next++]);
            WriteColor(json, static_cast<std::uint32_t>(ToArgb(glyph.GetBrush().color())));
            // How the dynamics moved and turned it from its path, for turning it again as the stroke goes on.
            const QPoint shift = glyph.GetShift();
            const TPenTrace& trace = glyph.GetTrace();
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
    json.CloseObject();
    json.Finish();
    return true;
}

} // namespace Zandrel
