#include "app/Preferences.h"

#include <QFileInfo>
#include <QSettings>

namespace Zandrel {

namespace {

const QString kDrawing = QStringLiteral("drawing");
const QString kRecent = QStringLiteral("files/recent");

} // namespace

std::optional<FormSetup::Values> Preferences::DrawingValues()
{
    QSettings settings;
    settings.beginGroup(kDrawing);
    if (!settings.contains(QStringLiteral("family")))
        return std::nullopt;
    // The settings window limits what it is given to its ranges.
    const int colorMode = settings.value(QStringLiteral("colorMode")).toInt();
    const int sizeMode = settings.value(QStringLiteral("sizeMode")).toInt();
    return FormSetup::Values{
        settings.value(QStringLiteral("family")).toString(),
        settings.value(QStringLiteral("size"), 14).toInt(),
        QColor::fromRgba(settings.value(QStringLiteral("color"), 0xFF000000u).toUInt()),
        settings.value(QStringLiteral("kerning"), 10).toInt(),
        colorMode >= EnumColorModeNormal && colorMode <= EnumColorModeRandom ? EnumColorMode(colorMode)
                                                                             : EnumColorModeNormal,
        sizeMode >= EnumLineModeNormal && sizeMode <= EnumLineModeBegin ? EnumLineMode(sizeMode) : EnumLineModeNormal,
    };
}

void Preferences::RememberDrawingValues(const FormSetup::Values& values)
{
    QSettings settings;
    settings.beginGroup(kDrawing);
    settings.setValue(QStringLiteral("family"), values.family);
    settings.setValue(QStringLiteral("size"), values.size);
    settings.setValue(QStringLiteral("color"), values.color.rgba());
    settings.setValue(QStringLiteral("kerning"), values.kerning);
    settings.setValue(QStringLiteral("colorMode"), int(values.colorMode));
    settings.setValue(QStringLiteral("sizeMode"), int(values.lineMode));
}

QStringList Preferences::RecentFiles()
{
    return QSettings().value(kRecent).toStringList().mid(0, kRecentFiles);
}

void Preferences::AddRecentFile(const QString& fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    QSettings().setValue(kRecent, files.mid(0, kRecentFiles));
}

void Preferences::ForgetRecentFile(const QString& fileName)
{
    QStringList files = RecentFiles();
    files.removeAll(fileName);
    QSettings().setValue(kRecent, files);
}

} // namespace Zandrel
