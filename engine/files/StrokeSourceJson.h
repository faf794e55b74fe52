// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TStrokeSource.h"
#include "engine/document/TSymbol.h"
#include "engine/files/JsonChecker.h"
#include "engine/files/JsonText.h"
#include "engine/files/SettingsJson.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace Zandrel {

// What a project file keeps of a stroke's source, beyond what a project may hold
// (ProjectLimits.h): the canvas points of its events within this bound, so that
// every point the layout derives from them stays where integers hold it, and its
// devices' times within the range where doubles hold milliseconds exactly.
constexpr double kMaxEventCoordinate = double(std::int64_t(1) << 30);
constexpr std::int64_t kMaxEventTime = std::int64_t(1) << 53;
// Stroke ids run from 1 to here (0 is a stroke that has none yet), far enough below
// the most an id can be that a project's new strokes never run out of ids.
constexpr std::uint64_t kMaxStrokeId = std::uint64_t(1) << 62;

// Whether the file can keep the source of the stroke as it is, with |open| (the drag
// being drawn, null when there is none) after its drags: every value within what the
// reader takes, and a character for each of the stroke's glyphs.
bool IsKept(const Stroke& stroke, const TStrokeDrag* open = nullptr);
// The stroke's id and source: {"id"} alone when the source is unknown or cannot be
// kept, else with its "seed" and "drags" (docs/project-format.md).
void WriteStrokeSource(JsonText& json, const Stroke& stroke, const TStrokeDrag* open = nullptr);

namespace ProjectJson {

// Reads the sources WriteStrokeSource writes, every value checked, counting the
// events against what a project may hold.
class SourceReader {
public:
    // |tell| tells the progress and says whether to go on.
    SourceReader(JsonChecker& check, SettingsReader& settings, std::function<bool()> tell)
        : m_check(check), m_settings(settings), m_tell(std::move(tell))
    {
    }
    // Reads the id and source of the stroke, whose glyphs are read; |where| names it in a refusal.
    bool Read(Json value, const std::function<QString()>& where, Stroke& stroke);

private:
    // |most| characters are left for the drag's glyphs.
    bool ReadDrag(Json value, const std::function<QString()>& what, std::size_t most, TStrokeDrag& drag);
    bool ReadEvents(Json value, const std::function<QString()>& what, std::vector<TStrokeEvent>& events);
    bool ReadEvent(Json value, const std::function<QString()>& what, TStrokeEvent& event);
    bool ReadValues(Json value, const std::function<QString()>& what, std::size_t most,
                    std::vector<TDragValues>& values);
    bool ReadCharacters(Json value, const std::function<QString()>& what, std::size_t most,
                        std::vector<QString>& characters);

    JsonChecker& m_check;
    SettingsReader& m_settings;
    std::function<bool()> m_tell;
    std::int64_t m_events = 0;
    std::int64_t m_sinceTold = 0;
};

} // namespace ProjectJson

} // namespace Zandrel
