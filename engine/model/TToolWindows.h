// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/layout/TDynamics.h"
#include "engine/model/DrawingLimits.h"
#include "engine/model/Enums.h"
#include "platform/graphics/Font.h"

#include <QBrush>
#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

namespace Zandrel {

class TProject;

// How a stroke follows the pointer and uses the text: the spacing mode, the
// tracking and smoothing of the Letters spacing, whether the text is used up
// or laid again from its start, and how the hand shapes each glyph.
struct TStrokeStyle {
    EnumSpacingMode spacingMode = EnumSpacingModeKerning;
    std::int32_t tracking = 0;
    std::int32_t smoothing = kDefaultSmoothing;
    bool repeatText = false;
    TDynamics dynamics{};
    bool operator==(const TStrokeStyle&) const = default;
};

// The drawing values that the settings window shows; a project file and the
// remembered settings keep these.
struct TDrawingValues {
    QString family;
    std::int32_t size;
    QColor color;
    std::int32_t kerning;
    EnumColorMode colorMode;
    EnumLineMode lineMode;
    TStrokeStyle stroke{};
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
    // The character that GetCharacter (|kept| false) or ReadCharacter (|kept| true)
    // would give next, left where it is; empty when there is none.
    virtual QString PeekCharacter(bool kept) const = 0;
    // The next user-perceived character of the text, which keeps it: reading goes
    // on past it, and from the first character again after the last. Empty when
    // the text is.
    virtual QString ReadCharacter() = 0;
    virtual void Close() = 0;
};

// Makes a project's two tool windows. The project asks for the text window first,
// then for the settings window, which pushes its values into the project while it
// is made; each is shown once made, or by the main window that owns them where its layout puts them.
class TToolWindows {
public:
    virtual ~TToolWindows() = default;
    virtual std::unique_ptr<TCharacterSource> MakeText() = 0;
    virtual std::unique_ptr<TSettingsSource> MakeSettings(TProject& project) = 0;
};

} // namespace Zandrel
