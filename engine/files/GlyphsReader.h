// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TSymbol.h"
#include "engine/files/JsonChecker.h"
#include "engine/files/SettingsJson.h"
#include "platform/graphics/Font.h"

#include <QBrush>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zandrel::ProjectJson {

// Reads the font table and the strokes' glyphs, each checked, and counts them
// against what a project may hold.
class GlyphsReader {
public:
    // |tell| tells the progress and says whether to go on.
    GlyphsReader(JsonChecker& check, SettingsReader::Family family, std::function<bool()> tell)
        : m_check(check), m_family(std::move(family)), m_tell(std::move(tell))
    {
    }
    bool ReadFonts(Json fonts);
    // The glyphs of a stroke, an array (missing, it has none); |where| names the stroke in a refusal.
    bool ReadStroke(Json glyphs, const std::function<QString()>& where, Stroke& stroke);

private:
    bool ReadGlyphs(ondemand::array& glyphs, std::size_t count, const std::function<QString()>& where,
                    Stroke& stroke);
    template <typename What>
    bool ReadTrace(Json value, const What& what, TPenTrace& trace);
    // Glyphs of one colour share one brush, and glyphs of one character one string.
    QBrush BrushOf(std::uint32_t argb);
    QString Shared(std::string_view text);

    JsonChecker& m_check;
    SettingsReader::Family m_family;
    std::function<bool()> m_tell;
    // Each font of the file's table as the index of a font made once per family and size.
    std::vector<std::uint32_t> m_fontOf;
    std::vector<Font> m_madeFonts;
    std::map<std::pair<QString, float>, std::uint32_t> m_madeIndex;
    qint64 m_glyphs = 0;
    qint64 m_tracePoints = 0;
    std::unordered_map<std::uint32_t, QBrush> m_brushes;
    std::unordered_map<std::string_view, QString> m_texts;
};

} // namespace Zandrel::ProjectJson
