// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDrawingValues.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Zandrel {

// What the program remembers between starts, in the user's settings: the drawing
// settings last used and the files last opened. A fresh account has neither.
class Preferences {
public:
    static constexpr int kRecentFiles = 8;

    static std::optional<TDrawingValues> DrawingValues();
    static void RememberDrawingValues(const TDrawingValues& values);

    // The files last opened, newest first.
    static QStringList RecentFiles();
    static void AddRecentFile(const QString& fileName);
    static void ForgetRecentFile(const QString& fileName);

    // What this program keeps takes a few kilobytes; QSettings reads and writes the
    // whole file at each change, which for a file of many megabytes takes seconds.
    static constexpr qint64 kLargestSettingsBytes = qint64(1) << 20;
    // Before anything reads them: settings larger than that, or that are no file
    // (a named pipe would be waited on), are no settings of ours, and are set aside
    // whole for a fresh start. Why, if they were.
    static std::optional<QString> SetAsideOversizedSettings();
};

} // namespace Zandrel
