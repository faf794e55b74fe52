#pragma once

#include "engine/model/Enums.h"
#include "platform/graphics/Font.h"

#include <QBrush>
#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

namespace Zandrel {

class TProject;

// The drawing values that the settings window shows; a project file and the
// remembered settings keep these.
struct TDrawingValues {
    QString family;
    std::int32_t size;
    QColor color;
    std::int32_t kerning;
    EnumColorMode colorMode;
    EnumLineMode lineMode;
    bool operator==(const TDrawingValues&) const = default;
};

// Where a project takes its drawing values from: its settings window, which also
// pushes every change of them into the project.
class TSettingsSource {
public:
    virtual ~TSettingsSource() = default;
    virtual TDrawingValues GetValues() const = 0;
    // Shows the values and pushes them into the project.
    virtual void SetValues(const TDrawingValues& values) = 0;
    virtual Font GetFont() const = 0;
    // The settings' size in points.
    virtual std::int32_t GetFontHeight() const = 0;
    virtual QBrush GetBrush() const = 0;
    virtual QColor GetColor() const = 0;
    virtual float GetKerning() const = 0;
    virtual void Close() = 0;
};

// Where a project takes the characters it lays from: its text window.
class TCharacterSource {
public:
    virtual ~TCharacterSource() = default;
    // The number of 16-bit text units left.
    virtual std::int32_t GetCharacterCount() const = 0;
    // Removes the first user-perceived character and returns it; there must be one.
    virtual QString GetCharacter() = 0;
    virtual void Close() = 0;
};

// Makes a project's two tool windows. The project asks for the text window first,
// then for the settings window, which pushes its values into the project while it
// is made; each is shown once made.
class TToolWindows {
public:
    virtual ~TToolWindows() = default;
    virtual std::unique_ptr<TCharacterSource> MakeText() = 0;
    virtual std::unique_ptr<TSettingsSource> MakeSettings(TProject& project) = 0;
};

} // namespace Zandrel
