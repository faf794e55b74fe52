// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"

#include "engine/files/ProjectReader.h"
#include "engine/files/ProjectWriter.h"
#include "engine/files/TThumbnail.h"

#include "engine/core/DrawingLimits.h"
#include "engine/core/ProjectLimits.h"
#include "engine/project/TProject.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Bitmap.h"
#include "platform/io/FreedMemory.h"
#include "platform/io/PngReaderInput.h"
#include "platform/io/ZipReader.h"
#include "platform/io/ZipWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TProjectFile)
};

const QString kJsonEntry = QLatin1String(TProjectFile::kJsonEntryName);
const QString kCanvasEntry = QStringLiteral("canvas.png");
const QString kThumbnailEntry = QStringLiteral("thumbnail.png");
// A kept thumbnail's PNG is far smaller; more is no thumbnail of ours.
constexpr qint64 kMaxThumbnailBytes = qint64(8) << 20;

} // namespace

TProjectFile::Snapshot TProjectFile::Take(TProject& project)
{
    Snapshot snapshot{project.GetDrawingValues(), project.GetContinuation(), project.GetView(),
                      project.GetArray(), project.GetArrayList(), project.GetBitmap(), std::nullopt};
    if (const TStrokeDrag* open = project.GetOpenDragSource())
        snapshot.openDrag = *open;
    return snapshot;
}

Status TProjectFile::Save(TProject& project, const QString& fileName)
{
    const Status saved = Write(Take(project), fileName);
    if (saved)
        project.MarkSaved();
    return saved;
}

namespace {

Error NotWritten(const QString& fileName, const QString& reason)
{
    return Error{Messages::tr("\"%1\" was not written: %2").arg(fileName, reason)};
}

// How much of a write's time goes to making and deflating the JSON, and to that and
// the thumbnail; the canvas takes the rest.
constexpr double kJsonShare = 0.15;
constexpr double kThumbnailShare = 0.4;

// Why the project is more than a file may keep, which Open would refuse.
std::optional<QString> PastLimits(const TProjectFile::Snapshot& snapshot)
{
    if (std::int64_t(snapshot.finished.size()) > kMaxFinishedStrokes)
        return Messages::tr("it has %1 finished texts, more than the %2 a project file can keep.")
            .arg(snapshot.finished.size())
            .arg(kMaxFinishedStrokes);
    std::int64_t glyphs = 0;
    std::int64_t tracePoints = 0;
    std::int64_t events = snapshot.openDrag ? std::int64_t(snapshot.openDrag->events.size()) : 0;
    const auto count = [&](const Stroke& stroke) {
        glyphs += std::int64_t(stroke.size());
        for (const TSymbol& glyph : stroke)
            tracePoints += std::int64_t(glyph.GetTrace().size());
        events += stroke.Source().EventCount();
    };
    count(snapshot.pending);
    for (const Stroke& stroke : snapshot.finished)
        count(stroke);
    if (glyphs > kMaxProjectGlyphs)
        return Messages::tr("it has %1 glyphs, more than the %2 a project file can keep.")
            .arg(glyphs)
            .arg(kMaxProjectGlyphs);
    if (tracePoints > kMaxTracePoints)
        return Messages::tr("its pens' traces have %1 points, more than the %2 a project file can keep.")
            .arg(tracePoints)
            .arg(kMaxTracePoints);
    if (events > kMaxStrokeEvents)
        return Messages::tr("its strokes keep %1 events of the pointer, more than the %2 a project file can keep.")
            .arg(events)
            .arg(kMaxStrokeEvents);
    return std::nullopt;
}

QString TooLong(qint64 jsonBytes)
{
    return Messages::tr("its %1 would take %2 MB, more than the %3 MB a project file can have. Rendering finished "
                        "texts into the image makes it smaller.")
        .arg(kJsonEntry)
        .arg((jsonBytes + (1 << 20) - 1) >> 20)
        .arg(TProjectFile::kMaxJsonBytes >> 20);
}

} // namespace

Status TProjectFile::Write(const Snapshot& snapshot, const QString& fileName, Links links, const Progress& progress)
{
    // Nothing is written that Open would refuse: the file there stays as it was.
    if (const std::optional<QString> past = PastLimits(snapshot))
        return NotWritten(fileName, *past);
    // The parts' shares of the time, as measured on a large project.
    const Progress glyphsWritten = PartOf(progress, 0.0, kJsonShare);
    const Progress canvasWritten = PartOf(progress, kThumbnailShare, 1.0);
    const Progress thumbnailWritten = PartOf(progress, 1.0, 1.0);
    // The JSON goes to the deflater as it is made, never whole in memory. Past what a
    // file may have it is only counted, to say how much it would take, and the
    // archive is given up.
    qint64 jsonBytes = 0;
    const QImage& canvas = snapshot.canvas;
    const Status written = WriteAtomically(fileName, [&](QIODevice& device) -> Status {
        // The thumbnail is drawn on other threads while the JSON is made and deflated on
        // this one; a write that ends early stops it and waits for it.
        QImage thumbnail;
        const auto draw = [&](std::stop_token stop) {
            thumbnail = TThumbnail::Draw(canvas, snapshot.pending, snapshot.finished, TThumbnail::kKeptSide, stop);
        };
        std::jthread drawing;
        try {
            drawing = std::jthread(draw);
        } catch (const std::system_error&) {
            // Without a thread it is drawn after the JSON, on this one.
        }
        ZipWriter archive(device);
        const Status json = archive.AddDeflated(kJsonEntry, [&](QIODevice& entry) -> Status {
            bool failed = false;
            const auto pass = [&entry, &jsonBytes, &failed](QByteArrayView piece) {
                jsonBytes += piece.size();
                if (!failed && jsonBytes <= kMaxJsonBytes)
                    failed = entry.write(piece.data(), piece.size()) != piece.size();
            };
            if (!WriteProjectJson(snapshot, pass, glyphsWritten))
                return Cancelled();
            if (failed)
                return Error{entry.errorString()};
            return {};
        });
        if (!json)
            return json;
        if (jsonBytes > kMaxJsonBytes)
            return Error{TooLong(jsonBytes)};
        if (drawing.joinable())
            drawing.join();
        else
            draw({});
        if (!GoOn(progress, kThumbnailShare))
            return Cancelled();
        for (const auto& [name, image, told] : {std::tuple(kCanvasEntry, &canvas, &canvasWritten),
                                                std::tuple(kThumbnailEntry, &std::as_const(thumbnail), &thumbnailWritten)}) {
            if (image->isNull())
                continue;
            if (Status stored = archive.AddStored(name,
                                                  [image, told](QIODevice& entry) {
                                                      return WriteLosslessImage(*image, entry, ImageFileFormat::Png,
                                                                                *told);
                                                  });
                !stored)
                return stored;
        }
        return archive.Finish();
    }, links, progress);
    // What the write took (the deflater's state, the pictures' encoders, the
    // thumbnail) is not kept until the next one, which may be minutes away.
    ReturnFreedMemory();
    if (jsonBytes > kMaxJsonBytes)
        return NotWritten(fileName, TooLong(jsonBytes));
    return written;
}

namespace {

Error Refused(const QString& fileName, const QString& reason, bool cancelled = false)
{
    return Error{Messages::tr("\"%1\" cannot be opened: %2").arg(fileName, reason), false, cancelled};
}

// A project file's archive with its JSON read and checked: where opening it and
// showing its thumbnail both begin.
struct CheckedArchive {
    std::unique_ptr<QFile> file;
    ZipReader archive;
    ProjectContents contents;
    qint64 jsonBytes = 0;
};

Result<CheckedArchive> ReadChecked(const QString& fileName, Links links, const Progress& progress = {})
{
    auto refused = [&fileName](const QString& reason) { return Refused(fileName, reason); };
    Result<std::unique_ptr<QFile>> opened = OpenForReading(fileName, links);
    if (!opened)
        return refused(opened.ErrorMessage());
    std::unique_ptr<QFile> file = opened.TakeValue();
    Result<ZipReader> archive = ZipReader::Open(*file, Messages::tr("it is damaged or not a project file (%1)."));
    if (!archive)
        return refused(archive.ErrorMessage());
    Result<QByteArray> json = archive.Value().Read(kJsonEntry, TProjectFile::kMaxJsonBytes);
    if (!json)
        return refused(json.ErrorMessage());
    const qint64 jsonBytes = json.Value().size();
    Result<ProjectContents> contents = ReadProjectJson(json.TakeValue(), progress);
    if (!contents)
        return Refused(fileName, contents.ErrorMessage(), contents.GetError().cancelled);
    return CheckedArchive{std::move(file), archive.TakeValue(), contents.TakeValue(), jsonBytes};
}

Result<QImage> ReadCanvas(const QString& fileName, const ZipReader& archive, const Progress& progress = {})
{
    Result<QByteArray> png = archive.Read(kCanvasEntry, TProjectFile::kMaxCanvasBytes);
    if (!png)
        return Refused(fileName, png.ErrorMessage());
    QBuffer pngDevice(&png.Value());
    pngDevice.open(QIODevice::ReadOnly);
    Result<QImage> canvas = ReadBitmap(pngDevice, progress);
    if (!canvas && canvas.GetError().cancelled)
        return Refused(fileName, canvas.ErrorMessage(), true);
    if (!canvas)
        return Refused(fileName, Messages::tr("its canvas cannot be read: %1").arg(canvas.ErrorMessage()));
    return canvas;
}

// How much of a read's time goes to the glyphs; the canvas takes the rest.
constexpr double kGlyphsReadShare = 0.05;

Result<TProjectFile::Kept> ReadFile(const QString& fileName, Links links, const Progress& progress)
{
    Result<CheckedArchive> checked = ReadChecked(fileName, links, PartOf(progress, 0.0, kGlyphsReadShare));
    if (!checked)
        return checked.GetError();
    // Each part lets go of its bytes once read, so that a large canvas is not held twice over.
    Result<QImage> canvas = ReadCanvas(fileName, checked.Value().archive, PartOf(progress, kGlyphsReadShare, 1.0));
    if (!canvas)
        return canvas.GetError();
    if (!GoOn(progress, 1.0))
        return Refused(fileName, Cancelled().message, true);
    return TProjectFile::Kept{std::move(checked.Value().contents), canvas.TakeValue()};
}

// The canvas's size as its PNG header gives it, read without the pixels; empty if there is none.
QSize CanvasSize(const ZipReader& archive)
{
    constexpr qint64 kHeaderBytes = 24;
    const Result<QByteArray> start = archive.ReadStart(kCanvasEntry, kHeaderBytes);
    return start ? PngReaderInput::DeclaredSize(start.Value()) : QSize();
}

// The thumbnail the file keeps, if it has one that serves for this side; one
// smaller than asked for serves too if the request says so.
enum class Smaller { Refused, Serves };
std::optional<QImage> KeptThumbnail(const ZipReader& archive, int side, Smaller smaller = Smaller::Refused)
{
    if (!archive.Contains(kThumbnailEntry))
        return std::nullopt;
    Result<QByteArray> png = archive.Read(kThumbnailEntry, kMaxThumbnailBytes);
    if (!png)
        return std::nullopt;
    QBuffer device(&png.Value());
    device.open(QIODevice::ReadOnly);
    // Its size is read first: a picture larger than a kept thumbnail is no thumbnail of ours.
    const QSize size = QImageReader(&device).size();
    const int longest = std::max(size.width(), size.height());
    const bool smallerThanAsked = longest < side && longest == TThumbnail::kKeptSide;
    if (size.isEmpty() || longest > TThumbnail::kKeptSide || (smallerThanAsked && smaller == Smaller::Refused))
        return std::nullopt;
    device.seek(0);
    Result<QImage> kept = ReadBitmap(device);
    if (!kept)
        return std::nullopt;
    return TThumbnail::Fit(kept.Value(), side);
}

Result<QImage> ThumbnailOf(const QString& fileName, int side)
{
    Result<CheckedArchive> checked = ReadChecked(fileName, Links::Followed);
    if (!checked)
        return Error{checked.ErrorMessage()};
    const CheckedArchive& project = checked.Value();
    if (std::optional<QImage> kept = KeptThumbnail(project.archive, side))
        return *kept;
    // Files written before thumbnails were kept, or whose thumbnail is smaller than asked for:
    // drawn if that takes little enough work, else the kept one serves, else drawn smaller.
    const QSize canvasSize = CanvasSize(project.archive);
    const Stroke& pending = project.contents.pending;
    const std::vector<Stroke>& finished = project.contents.finished;
    std::optional<int> drawnSide;
    if (TThumbnail::Work(project.jsonBytes, canvasSize, pending, finished, side) <= TThumbnail::kMostWork)
        drawnSide = side;
    else if (std::optional<QImage> kept = KeptThumbnail(project.archive, side, Smaller::Serves))
        return *kept;
    else
        drawnSide = TThumbnail::AffordableSide(project.jsonBytes, canvasSize, pending, finished, side);
    if (!drawnSide)
        return Error{Messages::tr("\"%1\" has no thumbnail: its picture would take too long to draw, and the file "
                                  "keeps none (saving it again keeps one).")
                         .arg(fileName)};
    Result<QImage> canvas = ReadCanvas(fileName, project.archive);
    if (!canvas)
        return Error{canvas.ErrorMessage()};
    const QImage thumbnail = TThumbnail::Draw(canvas.Value(), pending, finished, *drawnSide);
    if (thumbnail.isNull())
        return Refused(fileName, Messages::tr("its picture cannot be drawn."));
    return TThumbnail::Enlarged(thumbnail, canvas.Value().size(), side);
}

} // namespace

Result<TProjectFile::Kept> TProjectFile::Read(const QString& fileName, Links links, const Progress& progress)
{
    // Every size the file gives is bounded, but the bounds together can still be more
    // than a small machine has: running out of memory refuses the file.
    try {
        return ReadFile(fileName, links, progress);
    } catch (const std::bad_alloc&) {
        return Refused(fileName, Messages::tr("there is not enough memory for it."));
    }
}

Result<TProjectFile::Opened> TProjectFile::Make(Kept kept, const QString& fileName)
{
    try {
        ProjectContents& contents = kept.contents;
        auto project = std::make_unique<TProject>(std::move(kept.canvas));
        project->SetDrawingValues(contents.settings);
        project->Restore(std::move(contents.pending), std::move(contents.finished), contents.continuation,
                         contents.view);
        return Opened{std::move(project), contents.replacedFamilies, contents.replacedCount, contents.fallbackFamily};
    } catch (const std::bad_alloc&) {
        return Refused(fileName, Messages::tr("there is not enough memory for it."));
    }
}

Result<TProjectFile::Opened> TProjectFile::Open(const QString& fileName, Links links)
{
    Result<Kept> kept = Read(fileName, links);
    if (!kept)
        return kept.GetError();
    return Make(kept.TakeValue(), fileName);
}

Result<QImage> TProjectFile::Thumbnail(const QString& fileName, int side)
{
    try {
        return ThumbnailOf(fileName, side);
    } catch (const std::bad_alloc&) {
        return Refused(fileName, Messages::tr("there is not enough memory for it."));
    }
}

} // namespace Zandrel
