#pragma once

#include "tools/FormSetup.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Zandrel {

// What the program remembers between starts, in the user's settings: the drawing
// settings last used and the files last opened. A fresh account has neither.
class Preferences {
public:
    static constexpr int kRecentFiles = 8;

    static std::optional<FormSetup::Values> DrawingValues();
    static void RememberDrawingValues(const FormSetup::Values& values);

    // The files last opened, newest first.
    static QStringList RecentFiles();
    static void AddRecentFile(const QString& fileName);
    static void ForgetRecentFile(const QString& fileName);
};

} // namespace Zandrel
