#include "app/Preferences.h"

#include "platform/SettingsKeys.h"

#include <QFileInfo>
#include <QSettings>

namespace Zandrel {

namespace Keys = SettingsKeys;

std::optional<FormSetup::Values> Preferences::DrawingValues()
{
    QSettings settings;
    settings.beginGroup(Keys::kDrawingGroup);
    if (!settings.contains(Keys::kFamily))
        return std::nullopt;
    // The settings window limits what it is given to its ranges.
    const int colorMode = settings.value(Keys::kColorMode).toInt();
    const int sizeMode = settings.value(Keys::kSizeMode).toInt();
    const int spacingMode = settings.value(Keys::kSpacingMode).toInt();
    return FormSetup::Values{
        settings.value(Keys::kFamily).toString(),
        settings.value(Keys::kSize, 14).toInt(),
        QColor::fromRgba(settings.value(Keys::kColor, 0xFF000000u).toUInt()),
        settings.value(Keys::kKerning, 10).toInt(),
        IsColorMode(colorMode) ? EnumColorMode(colorMode) : EnumColorModeNormal,
        IsLineMode(sizeMode) ? EnumLineMode(sizeMode) : EnumLineModeNormal,
        TStrokeStyle{IsSpacingMode(spacingMode) ? EnumSpacingMode(spacingMode) : EnumSpacingModeKerning,
                     settings.value(Keys::kTracking, 0).toInt(), settings.value(Keys::kSmoothing, 0).toInt(),
                     settings.value(Keys::kRepeatText, false).toBool()},
    };
}

void Preferences::RememberDrawingValues(const FormSetup::Values& values)
{
    QSettings settings;
    settings.beginGroup(Keys::kDrawingGroup);
    settings.setValue(Keys::kFamily, values.family);
    settings.setValue(Keys::kSize, values.size);
    settings.setValue(Keys::kColor, values.color.rgba());
    settings.setValue(Keys::kKerning, values.kerning);
    settings.setValue(Keys::kColorMode, int(values.colorMode));
    settings.setValue(Keys::kSizeMode, int(values.lineMode));
    settings.setValue(Keys::kSpacingMode, int(values.stroke.spacingMode));
    settings.setValue(Keys::kTracking, values.stroke.tracking);
    settings.setValue(Keys::kSmoothing, values.stroke.smoothing);
    settings.setValue(Keys::kRepeatText, values.stroke.repeatText);
}

QStringList Preferences::RecentFiles()
{
    return QSettings().value(Keys::kRecentFiles).toStringList().mid(0, kRecentFiles);
}

void Preferences::AddRecentFile(const QString& fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    QSettings().setValue(Keys::kRecentFiles, files.mid(0, kRecentFiles));
}

void Preferences::ForgetRecentFile(const QString& fileName)
{
    QStringList files = RecentFiles();
    files.removeAll(fileName);
    QSettings().setValue(Keys::kRecentFiles, files);
}

} // namespace Zandrel
