// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps what it remembers between starts (QSettings), in one place.
namespace Zandrel::SettingsKeys {

// The drawing values last used in "Properties", in a group of their own.
inline const QString kDrawingGroup = QStringLiteral("drawing");
inline const QString kFamily = QStringLiteral("family");
inline const QString kSize = QStringLiteral("size");
inline const QString kColor = QStringLiteral("color");
inline const QString kKerning = QStringLiteral("kerning");
inline const QString kColorMode = QStringLiteral("colorMode");
inline const QString kSizeMode = QStringLiteral("sizeMode");
inline const QString kSpacingMode = QStringLiteral("spacingMode");
inline const QString kTracking = QStringLiteral("tracking");
inline const QString kSmoothing = QStringLiteral("smoothing");
inline const QString kRepeatText = QStringLiteral("repeatText");
// The dynamics, in a group of their own inside it, by the names the dynamics give their settings.
inline const QString kDynamicsGroup = QStringLiteral("dynamics");
// The files opened and saved last, newest first.
inline const QString kRecentFiles = QStringLiteral("files/recent");
// The folder of the file last chosen in a file dialog.
inline const QString kLastFolder = QStringLiteral("files/lastFolder");

// Whether "Text" and "Properties" are docked into the main window.
inline const QString kToolWindowsDocked = QStringLiteral("layout/toolWindowsDocked");
// Whether a tool window is shown ("View" → "Text", "Properties"), by the window's object name.
inline QString WindowShown(const QString& window)
{
    return QStringLiteral("layout/shown/%1").arg(window);
}
// Where the user last moved a tool window, by the window's object name.
inline QString WindowPlace(const QString& window)
{
    return QStringLiteral("windows/%1").arg(window);
}

} // namespace Zandrel::SettingsKeys
