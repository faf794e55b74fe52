// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDrawingValues.h"
#include "engine/document/TDynamics.h"
#include "engine/files/JsonChecker.h"
#include "engine/files/JsonText.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace Zandrel {

// #AARRGGBB.
void WriteColor(JsonText& json, std::uint32_t argb);
// The drawing values as an object of their fields, as the settings and a stroke's drags keep them.
void WriteSettings(JsonText& json, const TDrawingValues& settings);

namespace ProjectJson {

// Reads drawing values as WriteSettings writes them, each checked against its range;
// a family is read as the one the project draws in its place, which |family| gives.
class SettingsReader {
public:
    using Family = std::function<QString(const QString&)>;
    SettingsReader(JsonChecker& check, Family family) : m_check(check), m_family(std::move(family)) {}
    bool Read(JsonObject settings, TDrawingValues& values);

private:
    bool ReadDynamics(Json value, TDynamics& dynamics);

    JsonChecker& m_check;
    Family m_family;
};

} // namespace ProjectJson

} // namespace Zandrel
