// Feeds damaged project files to the project reader, which must refuse or open each
// one without a crash, a sanitizer report or a project beyond its limits. Half the
// inputs are archives changed byte by byte; the other half change the JSON inside a
// sound archive (a byte-level change would only meet the archive's checksum), either
// as text or by putting unusual values at random places in it.

#include "engine/files/TProjectFile.h"
#include "engine/model/ProjectLimits.h"
#include "engine/model/TProject.h"
#include "FuzzSupport.h"
#include "support/ProjectArchive.h"
#include "tools/FormText.h"
#include "tools/ToolWindows.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace Zandrel;
using namespace Zandrel::Fuzzing;
using namespace Zandrel::Testing;

namespace {

QString g_inputPath;

// A small saved project's entries.
ProjectEntries MakeSeed(const QString& folder)
{
    auto project = TProject::CreateBlank(40, 30).TakeValue();
    TextWindowOf(*project)->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("fuzz ✓"));
    for (int i = 0; i < 6; ++i)
        project->AddToArray(5 + 6 * i, 5 + 3 * i);
    project->FinishArray();
    // The pending glyphs laid by a pen, turned and moved by the dynamics: each keeps its turn, shift and trace.
    TStrokeStyle style;
    style.dynamics.angleJitter = 20;
    style.dynamics.offsetJitter = 3;
    style.dynamics.size = {EnumPenSourcePressure, 50, 100, 0};
    project->SetStrokeStyle(style);
    project->StartPen(TPenSample{{30, 25}, 0, 0.4, QPointF(10, -5)});
    for (int i = 0; i < 4; ++i) {
        project->MovePen(TPenSample{{30.0 - 6 * i, 25.5}, 8 * i, 0.4 + 0.1 * i, QPointF(10, -5)});
        project->AddToArray(30 - 6 * i, 25);
    }
    project->EndDrag();
    const QString file = folder + QStringLiteral("/seed.zandrel");
    if (!TProjectFile::Save(*project, file))
        std::abort();
    project->Close();
    return ReadEntries(file);
}

QJsonValue Unusual(std::mt19937& random)
{
    static const QJsonValue kValues[] = {
        0, -1, 1e9, -1e9, 1e300, 0.5, 16777217, -16777217, 4294967296.0, QStringLiteral("NaN"),
        QStringLiteral(""), QStringLiteral("#ffffffff"), QStringLiteral("#zz000000"), QString(5000, QLatin1Char('x')),
        true, QJsonValue(), QJsonArray(), QJsonObject(), QJsonArray{1, 2}, QJsonArray{QJsonArray()}};
    return kValues[random() % std::size(kValues)];
}

// The value with one place in it, chosen by a random walk, replaced.
QJsonValue Replaced(const QJsonValue& value, std::mt19937& random, int depth = 0)
{
    if ((!value.isArray() && !value.isObject()) || random() % 4 == 0 || depth > 6)
        return Unusual(random);
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        if (array.isEmpty())
            return Unusual(random);
        const qsizetype at = qsizetype(random() % std::uint32_t(array.size()));
        array[at] = Replaced(array[at], random, depth + 1);
        return array;
    }
    QJsonObject object = value.toObject();
    if (object.isEmpty())
        return Unusual(random);
    const QString key = object.keys()[qsizetype(random() % std::uint32_t(object.size()))];
    object[key] = random() % 8 == 0 ? QJsonValue() : Replaced(object[key], random, depth + 1);
    if (object[key].isNull() && random() % 2)
        object.remove(key);
    return object;
}

void Try(const QByteArray& bytes)
{
    if (!WriteFile(g_inputPath, bytes))
        std::abort();
    // A file manager's thumbnail: refused with the file's name, or no larger than asked for.
    const Result<QImage> thumbnail = TProjectFile::Thumbnail(g_inputPath, 64);
    if (thumbnail ? thumbnail.Value().width() > 64 || thumbnail.Value().height() > 64
                  : !thumbnail.ErrorMessage().contains(g_inputPath))
        std::abort();
    Result<TProjectFile::Opened> opened = TProjectFile::Open(g_inputPath);
    if (!opened) {
        if (!opened.ErrorMessage().contains(g_inputPath))
            std::abort();
        return;
    }
    TProject& project = *opened.Value().project;
    std::size_t glyphs = project.GetArray().size();
    for (const Stroke& stroke : project.GetArrayList())
        glyphs += stroke.size();
    if (glyphs > std::size_t(kMaxProjectGlyphs) ||
        project.GetArrayList().size() > std::size_t(kMaxFinishedStrokes))
        std::abort();
    project.Close();
}

} // namespace

// Usage: zandrel_fuzz_project [seconds].
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    UseToolWindowsForProjects();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    QTemporaryDir work;
    g_inputPath = work.filePath(QStringLiteral("input.zandrel"));
    std::printf("input being tried: %s\n", qPrintable(g_inputPath));
    const ProjectEntries seed = MakeSeed(work.path());
    // With the thumbnail the program keeps, so that mutations reach its reader too.
    const QByteArray archive = ProjectArchive(seed.json, seed.canvas, true, seed.thumbnail);
    const QJsonObject json = QJsonDocument::fromJson(seed.json).object();
    // Glyphs far apart from each other, and many fonts that are not installed.
    QJsonObject scattered = json;
    QJsonArray far;
    for (int i = 0; i < 6; ++i)
        far.append(QJsonArray{QStringLiteral("a"), 1000 + i * 1'000'000, 1000 + i * 700'000, 0, 0, QStringLiteral("#ff000000")});
    scattered[QStringLiteral("finished")] = QJsonArray{far};
    // Glyphs far larger than the canvas, turned.
    QJsonObject huge = json;
    QJsonArray large;
    for (int i = 0; i < 3; ++i)
        large.append(QJsonArray{QString(64, QChar(0x2588)), 20, 15, 45.0 * i, 0, QStringLiteral("#ff000000")});
    huge[QStringLiteral("finished")] = QJsonArray{large};
    huge[QStringLiteral("fonts")] = QJsonArray{QJsonArray{QStringLiteral("DejaVu Sans"), 1400}};
    QJsonObject manyFonts = json;
    QJsonArray fonts;
    for (int i = 0; i < 2000; ++i)
        fonts.append(QJsonArray{QStringLiteral("Missing %1").arg(i), 14});
    manyFonts[QStringLiteral("fonts")] = fonts;
    const QList<QByteArray> bases = {archive,
                                     ProjectArchive(QJsonDocument(scattered).toJson(QJsonDocument::Compact), seed.canvas),
                                     ProjectArchive(QJsonDocument(huge).toJson(QJsonDocument::Compact), seed.canvas),
                                     ProjectArchive(QJsonDocument(manyFonts).toJson(QJsonDocument::Compact), seed.canvas)};
    const QList<QByteArray> seeds = bases + QList<QByteArray>{seed.json};
    for (const QByteArray& base : bases)
        Try(base);

    std::mt19937 random(20261214);
    const long inputs = ForSeconds(seconds, [&] {
        switch (random() % 3) {
        case 0:
            Try(Mutate(bases[qsizetype(random() % bases.size())], seeds, random));
            break;
        case 1:
            Try(ProjectArchive(Mutate(seed.json, seeds, random), seed.canvas));
            break;
        default: {
            const QJsonDocument changed(Replaced(json, random).toObject());
            Try(ProjectArchive(changed.toJson(QJsonDocument::Compact), seed.canvas));
            break;
        }
        }
    });
    std::printf("%ld damaged project files in %d s, no failure\n", inputs, seconds);
    return 0;
}
