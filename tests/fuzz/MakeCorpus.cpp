// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzers' seed files into FOLDER/loader, FOLDER/project and
// FOLDER/thumbnail: small files of every kind each reader treats on its own.
// Usage: zandrel_fuzz_corpus FOLDER (tests/fuzz/corpus in the source tree).

#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "FuzzSupport.h"
#include "platform/io/PngPieceIndex.h"
#include "platform/io/PngWriter.h"
#include "support/PngPieces.h"
#include "support/ProjectArchive.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <cstdio>
#include <map>

using namespace Zandrel;
using namespace Zandrel::Fuzzing;
using namespace Zandrel::Testing;

namespace {

using Seeds = std::map<QString, QByteArray>;

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QByteArray WrittenByUs(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!WritePng(image, buffer))
        std::abort();
    return buffer.data();
}

// PNGs in pieces with their index: ours, of one piece and of two; small ones in
// three pieces as another writer might make them, and the same with pieces that
// are not what the index says; an index whose checksum is wrong.
void AddPieceSeeds(Seeds& seeds, const QImage& picture)
{
    seeds[QStringLiteral("pieces.png")] = WrittenByUs(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QImage wide(1000, 1100, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QPainter painter(&wide);
    painter.fillRect(100, 600, 700, 300, Qt::blue);
    painter.end();
    seeds[QStringLiteral("pieces-two.png")] = WrittenByUs(wide);
    const qsizetype row = 1 + 240 * 3;
    seeds[QStringLiteral("pieces-three.png")] = HandMadePieces{240, 90, {0, 30 * row, 60 * row}}.Png();
    seeds[QStringLiteral("pieces-referring-back.png")] = HandMadePieces{240, 90, {0, 30 * row, 60 * row}, false}.Png();
    seeds[QStringLiteral("pieces-first-row-up.png")] =
        HandMadePieces{240, 90, {0, 30 * row, 60 * row}, true, true}.Png();
    seeds[QStringLiteral("pieces-inside-a-row.png")] = HandMadePieces{240, 90, {0, 30 * row + 7, 60 * row}}.Png();
    std::vector<Chunk> chunks = Chunks(seeds[QStringLiteral("pieces-two.png")]);
    for (Chunk& chunk : chunks)
        if (chunk.type == PngPieceIndex::kType)
            chunk.payload[15] = char(chunk.payload[15] + 1);
    seeds[QStringLiteral("pieces-row-past-a-piece.png")] = Assembled(chunks);
    QByteArray damaged = seeds[QStringLiteral("pieces.png")];
    damaged[damaged.size() - 13] = char(damaged[damaged.size() - 13] ^ 1);
    seeds[QStringLiteral("pieces-index-checksum.png")] = damaged;
}

// Small pictures in every format the loader treats on its own, and a few others.
Seeds ImageSeeds()
{
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(2, 2, 12, 8, Qt::red);
    painter.fillRect(10, 6, 12, 8, QColor(0, 0, 255, 128));
    painter.end();
    Seeds seeds;
    for (const char* format : {"png", "jpeg", "bmp", "tiff", "webp", "xbm", "ppm", "pgm", "ico"})
        seeds[QStringLiteral("picture.%1").arg(QLatin1String(format))] = Encode(picture, format);
    seeds[QStringLiteral("indexed.bmp")] = Encode(picture.convertToFormat(QImage::Format_Indexed8), "bmp");
    seeds[QStringLiteral("gray16.png")] = Encode(picture.convertToFormat(QImage::Format_Grayscale16), "png");
    // Text chunks: a long Latin-1 one, compressed, and one that is not Latin-1.
    QByteArray withText;
    QBuffer textBuffer(&withText);
    textBuffer.open(QIODevice::WriteOnly);
    QImageWriter textWriter(&textBuffer, "png");
    textWriter.setText(QStringLiteral("Comment"), QString(3000, QLatin1Char('z')));
    textWriter.setText(QStringLiteral("Title"), QString::fromUtf8("ünïcödé 字"));
    textWriter.write(picture);
    seeds[QStringLiteral("text.png")] = withText;
    seeds[QStringLiteral("pixel.gif")] =
        QByteArray::fromHex("47494638396101000100800000ffffff00000021f90400000000002c00000000010001000002024401003b");
    QByteArray oriented = Encode(picture, "jpeg");
    oriented.insert(2, QByteArray::fromHex("ffe10024457869660000" "49492a00080000000100120103000100000006000000000000000000"));
    seeds[QStringLiteral("oriented.jpeg")] = oriented;
    AddPieceSeeds(seeds, picture);
    return seeds;
}

// A project of the size with a few glyphs laid in a row and a few by a pen, turned
// and moved by the dynamics, saved as the program saves it.
QByteArray SavedProject(int width, int height, const QString& folder)
{
    auto project = TProject::CreateBlank(width, height).TakeValue();
    project->GetText().SetText(QStringLiteral("fuzz ✓"));
    for (int i = 0; i < 6; ++i)
        project->AddToArray(5 + 6 * i, 5 + 3 * i);
    project->FinishArray();
    TDrawingValues values = project->GetDrawingValues();
    values.stroke = TStrokeStyle();
    values.stroke.dynamics.angleJitter = 20;
    values.stroke.dynamics.offsetJitter = 3;
    values.stroke.dynamics.size = {EnumPenSourcePressure, 50, 100, 0};
    project->SetDrawingValues(values);
    project->StartPen(TPenSample{{30, 25}, 0, 0.4, QPointF(10, -5)});
    for (int i = 0; i < 4; ++i) {
        project->MovePen(TPenSample{{30.0 - 6 * i, 25.5}, 8 * i, 0.4 + 0.1 * i, QPointF(10, -5)});
        project->AddToArray(30 - 6 * i, 25);
    }
    project->EndDrag();
    const QString file = folder + QStringLiteral("/saved.zandrel");
    if (!TProjectFile::Save(*project, file))
        std::abort();
    QFile saved(file);
    if (!saved.open(QIODevice::ReadOnly))
        std::abort();
    return saved.readAll();
}

// A project whose strokes' sources hold every kind of event: a Letters drag whose
// values change in its middle, a device that reports tilt and no pressure, and a
// drag still being drawn when the snapshot is written, as an autosave may write it.
QByteArray SourcesProject(const QString& folder)
{
    auto project = TProject::CreateBlank(40, 30).TakeValue();
    project->GetText().SetText(QStringLiteral("sources ✓"));
    TDrawingValues values = project->GetDrawingValues();
    values.stroke.spacingMode = EnumSpacingModeLetters;
    values.stroke.dynamics.size = {EnumPenSourceTilt, 50, 100, 0};
    project->SetDrawingValues(values);
    project->Press(TPenSample{{2.5, 3.25}, 0, std::nullopt, QPointF(10, -5)});
    for (int i = 1; i < 8; ++i) {
        if (i == 4) {
            values.color = Qt::darkRed;
            project->SetDrawingValues(values);
        }
        project->DragTo(TPenSample{{2.5 + 4.125 * i, 3.25 + 2 * i}, 7 * i, std::nullopt, QPointF(10 + i, -5)});
    }
    project->Release(TPenSample{{36, 20}, 60, std::nullopt, QPointF(20, -5)});
    project->FinishArray();
    values.stroke.spacingMode = EnumSpacingModeKerning;
    project->SetDrawingValues(values);
    project->Press(TPenSample{{5, 25}, 100, 0.5, QPointF(0, 30)});
    for (int i = 1; i < 6; ++i)
        project->DragTo(TPenSample{{5.0 + 6 * i, 25.5}, 100 + 9 * i, 0.5 + 0.05 * i, QPointF(i, 30)});
    const QString file = folder + QStringLiteral("/sources.zandrel");
    if (!TProjectFile::Write(TProjectFile::Take(*project), file))
        std::abort();
    QFile saved(file);
    if (!saved.open(QIODevice::ReadOnly))
        std::abort();
    return saved.readAll();
}

QByteArray WithJson(const QJsonObject& json, const ProjectEntries& entries)
{
    return ProjectArchive(QJsonDocument(json).toJson(QJsonDocument::Compact), entries.canvas);
}

// The saved project, and its JSON changed: glyphs far apart, glyphs far larger
// than the canvas and turned, many fonts that are not installed, as the first
// version wrote it; strokes with sources of every kind; and no canvas.
Seeds ProjectSeeds(const QString& folder)
{
    const QByteArray saved = SavedProject(40, 30, folder);
    QBuffer device;
    device.setData(saved);
    device.open(QIODevice::ReadOnly);
    const ProjectEntries entries = ReadEntries(device);
    const QJsonObject json = QJsonDocument::fromJson(entries.json).object();
    QJsonObject scattered = json;
    QJsonArray far;
    for (int i = 0; i < 6; ++i)
        far.append(QJsonArray{QStringLiteral("a"), 1000 + i * 1'000'000, 1000 + i * 700'000, 0, 0, QStringLiteral("#ff000000")});
    scattered[QStringLiteral("finished")] = QJsonArray{far};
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
    // As the first version wrote it: no ids and no sources.
    QJsonObject older = json;
    older.remove(QStringLiteral("sources"));
    older[QStringLiteral("version")] = 1;
    return {{QStringLiteral("saved.zandrel"), saved},
            {QStringLiteral("scattered.zandrel"), WithJson(scattered, entries)},
            {QStringLiteral("huge-glyphs.zandrel"), WithJson(huge, entries)},
            {QStringLiteral("many-fonts.zandrel"), WithJson(manyFonts, entries)},
            {QStringLiteral("first-version.zandrel"), WithJson(older, entries)},
            {QStringLiteral("sources.zandrel"), SourcesProject(folder)},
            {QStringLiteral("no-canvas.zandrel"), ProjectArchive(entries.json, entries.canvas, false)}};
}

// Projects whose thumbnail is drawn rather than kept: one without a kept thumbnail,
// and one wider than the kept one, asked for larger.
Seeds ThumbnailSeeds(const QString& folder)
{
    const QByteArray small = SavedProject(40, 30, folder);
    QBuffer device;
    device.setData(small);
    device.open(QIODevice::ReadOnly);
    const ProjectEntries entries = ReadEntries(device);
    return {{QStringLiteral("not-kept.zandrel"), ProjectArchive(entries.json, entries.canvas)},
            {QStringLiteral("wide.zandrel"), SavedProject(700, 40, folder)}};
}

bool WriteSeeds(const QString& folder, const Seeds& seeds)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const auto& [name, bytes] : seeds)
        if (!WriteFile(QDir(folder).filePath(name), bytes))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    if (!WriteSeeds(corpus.filePath(QStringLiteral("loader")), ImageSeeds()) ||
        !WriteSeeds(corpus.filePath(QStringLiteral("project")), ProjectSeeds(work.path())) ||
        !WriteSeeds(corpus.filePath(QStringLiteral("thumbnail")), ThumbnailSeeds(work.path()))) {
        std::fprintf(stderr, "%s: the seeds cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
