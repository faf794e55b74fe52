// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Preferences.h"

#include "platform/SettingsKeys.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

namespace Zandrel {

namespace Keys = SettingsKeys;

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(Preferences)
};

// A string_view need not end in a null character, so its length is passed along.
QString Key(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// QSettings takes the slash as a step into a subgroup, so a response's values lie together: "a"
// and "b" give the key "a/b".
QString Key(std::string_view response, const char* part)
{
    return Key(response) + QLatin1Char('/') + QLatin1String(part);
}

// The project limits the values to their ranges.
TDynamics ReadDynamics(QSettings& settings)
{
    // Groups nest: DrawingValues has its own group open when it calls this, so these keys lie
    // beneath that one.
    settings.beginGroup(Keys::kDynamicsGroup);
    TDynamics dynamics;
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        TDynamics::Response& response = dynamics.*field.response;
        // The number is checked before it becomes an EnumPenSource, so an unknown one, left by a
        // hand edit for example, turns into EnumPenSourceNone.
        const int source = settings.value(Key(field.name, kResponseSourceKey), int(response.source)).toInt();
        response.source = IsPenSource(source) ? EnumPenSource(source) : EnumPenSourceNone;
        // A missing key keeps the default that TDynamics starts with, but text that is no number
        // reads as 0.
        response.minimum = settings.value(Key(field.name, kResponseMinimumKey), response.minimum).toInt();
        response.maximum = settings.value(Key(field.name, kResponseMaximumKey), response.maximum).toInt();
        response.curve = settings.value(Key(field.name, kResponseCurveKey), response.curve).toInt();
    }
    // A jitter is a single number, kept under its bare name without a part.
    for (const TDynamicsField& field : kDynamicsJitters)
        dynamics.*field.value = settings.value(Key(field.name), dynamics.*field.value).toInt();
    // Leads back to the caller's group; DrawingValues still reads the family, size and other keys
    // after this returns.
    settings.endGroup();
    return dynamics;
}

// Walks the same tables and builds the same keys as ReadDynamics, so a key changed in one must
// change in the other. It too expects the caller's group to be open.
void WriteDynamics(QSettings& settings, const TDynamics& dynamics)
{
    settings.beginGroup(Keys::kDynamicsGroup);
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        const TDynamics::Response& response = dynamics.*field.response;
        settings.setValue(Key(field.name, kResponseSourceKey), int(response.source));
        settings.setValue(Key(field.name, kResponseMinimumKey), response.minimum);
        settings.setValue(Key(field.name, kResponseMaximumKey), response.maximum);
        settings.setValue(Key(field.name, kResponseCurveKey), response.curve);
    }
    for (const TDynamicsField& field : kDynamicsJitters)
        settings.setValue(Key(field.name), dynamics.*field.value);
    settings.endGroup();
}

} // namespace

// Gives nothing until values have been remembered once. After that each missing key falls back on
// its own, so settings that lack some keys still load.
std::optional<TDrawingValues> Preferences::DrawingValues()
{
    QSettings settings;
    settings.beginGroup(Keys::kDrawingGroup);
    // The family stands for the whole group, as RememberDrawingValues writes it along with the
    // rest.
    if (!settings.contains(Keys::kFamily))
        return std::nullopt;
    // The project limits what it is given to the ranges.
    const int colorMode = settings.value(Keys::kColorMode).toInt();
    // A missing mode reads as 0; this and the other modes are converted only after their Is…
    // check, and otherwise become the fallback named below.
    const int sizeMode = settings.value(Keys::kSizeMode).toInt();
    const int spacingMode = settings.value(Keys::kSpacingMode).toInt();
    TDynamics dynamics = ReadDynamics(settings);
    // The values are matched by position, so their order must follow the fields of TDrawingValues.
    // The color goes through toUInt because opaque colors exceed an int: the default 0xFF000000,
    // opaque black, is 4278190080.
    return TDrawingValues{
        settings.value(Keys::kFamily).toString(),
        settings.value(Keys::kSize, 14).toInt(),
        QColor::fromRgba(settings.value(Keys::kColor, 0xFF000000u).toUInt()),
        settings.value(Keys::kKerning, 10).toInt(),
        IsColorMode(colorMode) ? EnumColorMode(colorMode) : EnumColorModeNormal,
        IsLineMode(sizeMode) ? EnumLineMode(sizeMode) : EnumLineModeNormal,
        TStrokeStyle{IsSpacingMode(spacingMode) ? EnumSpacingMode(spacingMode) : EnumSpacingModeKerning,
                     settings.value(Keys::kTracking, 0).toInt(), settings.value(Keys::kSmoothing, kDefaultSmoothing).toInt(),
                     settings.value(Keys::kRepeatText, false).toBool(), dynamics},
    };
}

void Preferences::RememberDrawingValues(const TDrawingValues& values)
{
    QSettings settings;
    settings.beginGroup(Keys::kDrawingGroup);
    settings.setValue(Keys::kFamily, values.family);
    settings.setValue(Keys::kSize, values.size);
    // Written with its alpha, which fromRgba restores on reading.
    settings.setValue(Keys::kColor, values.color.rgba());
    settings.setValue(Keys::kKerning, values.kerning);
    settings.setValue(Keys::kColorMode, int(values.colorMode));
    // The line mode goes under kSizeMode, the key from which DrawingValues takes it.
    settings.setValue(Keys::kSizeMode, int(values.lineMode));
    settings.setValue(Keys::kSpacingMode, int(values.stroke.spacingMode));
    settings.setValue(Keys::kTracking, values.stroke.tracking);
    settings.setValue(Keys::kSmoothing, values.stroke.smoothing);
    settings.setValue(Keys::kRepeatText, values.stroke.repeatText);
    // Called while the drawing group is still open, which puts the dynamics where ReadDynamics
    // looks for them.
    WriteDynamics(settings, values.stroke.dynamics);
}

// A stored list longer than kRecentFiles is cut on reading too; without one the result is empty.
QStringList Preferences::RecentFiles()
{
    return QSettings().value(Keys::kRecentFiles).toStringList().mid(0, kRecentFiles);
}

// The path is made absolute so that a file opened by a relative name and by its full one is a
// single entry. Removing it before prepending moves a known file to the front: A, B, C becomes C,
// A, B when C is opened again.
void Preferences::AddRecentFile(const QString& fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    // A new path on a full list of 8 makes 9, and the oldest drops off the end.
    QSettings().setValue(Keys::kRecentFiles, files.mid(0, kRecentFiles));
}

// The name is compared as it stands, not made absolute first, so it should be passed just as
// RecentFiles gave it.
void Preferences::ForgetRecentFile(const QString& fileName)
{
    QStringList files = RecentFiles();
    files.removeAll(fileName);
    QSettings().setValue(Keys::kRecentFiles, files);
}

// The path is built from the organization and application names, so both must be set before this
// is called. A returned message means the settings were unfit, whether or not the move succeeded.
std::optional<QString> Preferences::SetAsideOversizedSettings()
{
    // Where QSettings keeps this program's settings on this system, found without reading them.
    const QString fileName =
        QStringLiteral("%1/%2/%3.conf")
            .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                 QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // A file of exactly kLargestSettingsBytes, 1048576 bytes, is still kept.
    const QFileInfo settings(fileName);
    if (!settings.exists() || (settings.isFile() && settings.size() <= kLargestSettingsBytes))
        return std::nullopt;
    // A named pipe would be waited on for ever.
    const QString what = settings.isFile()
                             ? Messages::tr("is %1, far more than settings take")
                                   .arg(QLocale().formattedDataSize(settings.size()))
                             : Messages::tr("is not a file");
    const QString aside = fileName + QStringLiteral(".set-aside");
    // QFile::rename does not overwrite, so a file set aside earlier has to go first; only the
    // latest one is kept.
    QFile::remove(aside);
    QFile file(fileName);
    if (!file.rename(aside))
        return Messages::tr("the settings file \"%1\" %2, and could not be set aside (%3): the settings may "
                            "be slow to read and write, or never come.")
            .arg(fileName, what, file.errorString());
    // One arg call with all the texts fills the places in a single pass, so a "%1" within a file
    // name is not taken for a place.
    return Messages::tr("the settings file \"%1\" %2; it is set aside as \"%3\", and the settings start "
                        "afresh.")
        .arg(fileName, what, aside);
}

} // namespace Zandrel
