#include "engine/files/TProjectFile.h"

#include "engine/files/JsonText.h"
#include "engine/files/ProjectReader.h"
#include "engine/files/TThumbnail.h"

#include "engine/model/DrawingLimits.h"
#include "engine/model/ProjectLimits.h"
#include "engine/model/TProject.h"
#include "platform/graphics/Color.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Bitmap.h"
#include "platform/io/ZipReader.h"
#include "platform/io/ZipWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <string_view>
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

// #AARRGGBB.
void WriteColor(JsonText& json, std::uint32_t argb)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::array<char, 9> text;
    text[0] = '#';
    for (std::size_t i = 0; i < 8; ++i)
        text[8 - i] = kHex[(argb >> (4 * i)) & 0xf];
    json.Text(std::string_view(text.data(), text.size()));
}

void WriteDynamics(JsonText& json, const TDynamics& dynamics)
{
    json.OpenObject();
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        const TDynamics::Response& response = dynamics.*field.response;
        json.Key(field.name);
        json.OpenObject();
        json.Key(kResponseSourceKey);
        json.Text(kPenSourceNames[response.source]);
        json.Key(kResponseMinimumKey);
        json.Integer(response.minimum);
        json.Key(kResponseMaximumKey);
        json.Integer(response.maximum);
        json.Key(kResponseCurveKey);
        json.Integer(response.curve);
        json.CloseObject();
    }
    for (const TDynamicsField& field : kDynamicsJitters) {
        json.Key(field.name);
        json.Integer(dynamics.*field.value);
    }
    json.CloseObject();
}

void WriteSettings(JsonText& json, const TDrawingValues& settings)
{
    json.OpenObject();
    json.Key("family");
    json.Text(settings.family);
    json.Key("size");
    json.Integer(settings.size);
    json.Key("color");
    WriteColor(json, settings.color.rgba());
    json.Key("kerning");
    json.Integer(settings.kerning);
    json.Key("colorMode");
    json.Text(kColorModeNames[settings.colorMode]);
    json.Key("sizeMode");
    json.Text(kLineModeNames[settings.lineMode]);
    json.Key("spacingMode");
    json.Text(kSpacingModeNames[settings.stroke.spacingMode]);
    json.Key("tracking");
    json.Integer(settings.stroke.tracking);
    json.Key("smoothing");
    json.Integer(settings.stroke.smoothing);
    json.Key("repeatText");
    json.Boolean(settings.stroke.repeatText);
    json.Key("dynamics");
    WriteDynamics(json, settings.stroke.dynamics);
    json.CloseObject();
}

void WriteContinuation(JsonText& json, const TProject::Continuation& continuation)
{
    json.OpenObject();
    json.Key("x");
    json.Integer(continuation.lastPoint.x());
    json.Key("y");
    json.Integer(continuation.lastPoint.y());
    json.Key("color");
    WriteColor(json, static_cast<std::uint32_t>(continuation.lastBrush));
    json.Key("spacing");
    json.Number(continuation.distance);
    json.Key("sizeFactor");
    json.Number(continuation.lineSizeFactor);
    json.Key("seed");
    json.Integer(continuation.seed);
    json.CloseObject();
}

void WriteView(JsonText& json, const TView& view)
{
    json.OpenObject();
    json.Key("x");
    json.Integer(view.GetOrigin().x());
    json.Key("y");
    json.Integer(view.GetOrigin().y());
    json.Key("zoom");
    json.Number(view.GetZoom());
    json.CloseObject();
}

// The glyphs of a project and the font table they refer to, as the file keeps them:
// the table is written first, where a reader looks for it before the glyphs.
class GlyphWriter {
public:
    explicit GlyphWriter(const TProjectFile::Snapshot& project)
    {
        const auto index = [this](const Stroke& stroke) {
            for (const TSymbol& glyph : stroke) {
                const Font& font = glyph.GetFont();
                auto [entry, added] =
                    m_fontIndex.try_emplace(std::pair(font.GetFamily(), font.GetSize()), m_fonts.size());
                if (added)
                    m_fonts.push_back(&entry->first);
                m_fontOf.push_back(std::uint32_t(entry->second));
            }
        };
        index(project.pending);
        for (const Stroke& stroke : project.finished)
            index(stroke);
    }
    void WriteFonts(JsonText& json) const
    {
        json.OpenArray();
        for (const std::pair<QString, float>* font : m_fonts) {
            json.OpenArray();
            json.Text(font->first);
            json.Number(font->second);
            json.CloseArray();
        }
        json.CloseArray();
    }
    // The strokes in the order the table was made; whether the progress lets it go on.
    bool WriteStroke(JsonText& json, const Stroke& stroke, const Progress& progress)
    {
        json.OpenArray();
        for (const TSymbol& glyph : stroke) {
            if (m_next % kGlyphsBetweenReports == 0 && !GoOn(progress, double(m_next) / double(m_fontOf.size())))
                return false;
            json.OpenArray();
            json.Text(glyph.GetSymbol());
            json.Integer(glyph.GetX());
            json.Integer(glyph.GetY());
            json.Number(glyph.GetAngle());
            json.Integer(m_fontOf[m_next++]);
            WriteColor(json, static_cast<std::uint32_t>(ToArgb(glyph.GetBrush().color())));
            // How the dynamics moved and turned it from its path, for turning it again as the stroke goes on.
            const QPoint shift = glyph.GetShift();
            const TPenTrace& trace = glyph.GetTrace();
            if (glyph.GetTurn() != 0.0f || !shift.isNull() || !trace.empty()) {
                json.Number(glyph.GetTurn());
                json.Integer(shift.x());
                json.Integer(shift.y());
            }
            // What a pen reported on the way to it: six whole numbers a point.
            if (!trace.empty()) {
                json.OpenArray();
                for (const TPenTracePoint& point : trace) {
                    json.Integer(point.x);
                    json.Integer(point.y);
                    json.Integer(point.time);
                    json.Integer(point.pressure);
                    json.Integer(point.tiltX);
                    json.Integer(point.tiltY);
                }
                json.CloseArray();
            }
            json.CloseArray();
        }
        json.CloseArray();
        return true;
    }

private:
    static constexpr std::size_t kGlyphsBetweenReports = 4096;
    std::map<std::pair<QString, float>, std::size_t> m_fontIndex;
    std::vector<const std::pair<QString, float>*> m_fonts;
    std::vector<std::uint32_t> m_fontOf;
    std::size_t m_next = 0;
};

// The JSON, or nothing when the progress told it to stop.
std::optional<QByteArray> ProjectJson(const TProjectFile::Snapshot& project, const Progress& progress)
{
    GlyphWriter glyphs(project);
    JsonText json;
    json.OpenObject();
    json.Key("format");
    json.Text(TProjectFile::kFormatName);
    json.Key("version");
    json.Integer(TProjectFile::kVersion);
    json.Key("settings");
    WriteSettings(json, project.settings);
    json.Key("continuation");
    WriteContinuation(json, project.continuation);
    json.Key("view");
    WriteView(json, project.view);
    json.Key("fonts");
    glyphs.WriteFonts(json);
    json.Key("pending");
    if (!glyphs.WriteStroke(json, project.pending, progress))
        return std::nullopt;
    json.Key("finished");
    json.OpenArray();
    for (const Stroke& stroke : project.finished)
        if (!glyphs.WriteStroke(json, stroke, progress))
            return std::nullopt;
    json.CloseArray();
    json.CloseObject();
    return json.Take();
}

} // namespace

TProjectFile::Snapshot TProjectFile::Take(TProject& project)
{
    return Snapshot{project.GetFormSetup()->GetValues(), project.GetContinuation(), project.GetView(),
                    project.GetArray(), project.GetArrayList(), project.GetBitmap()};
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

Error NotWritten(const QString& fileName, const Error& cancelled)
{
    Error error = NotWritten(fileName, cancelled.message);
    error.cancelled = cancelled.cancelled;
    return error;
}

// How much of a write's time goes to the glyphs, to them and the thumbnail, and to
// those and deflating the JSON; the canvas takes the rest.
constexpr double kJsonShare = 0.05;
constexpr double kThumbnailShare = 0.3;
constexpr double kDeflatedShare = 0.4;

// Why the project is more than a file may keep, which Open would refuse.
std::optional<QString> PastLimits(const TProjectFile::Snapshot& snapshot)
{
    if (std::int64_t(snapshot.finished.size()) > kMaxFinishedStrokes)
        return Messages::tr("it has %1 finished texts, more than the %2 a project file can keep.")
            .arg(snapshot.finished.size())
            .arg(kMaxFinishedStrokes);
    std::int64_t glyphs = 0;
    std::int64_t tracePoints = 0;
    const auto count = [&](const Stroke& stroke) {
        glyphs += std::int64_t(stroke.size());
        for (const TSymbol& glyph : stroke)
            tracePoints += std::int64_t(glyph.GetTrace().size());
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
    return std::nullopt;
}

} // namespace

Status TProjectFile::Write(const Snapshot& snapshot, const QString& fileName, Links links, const Progress& progress)
{
    // Nothing is written that Open would refuse: the file there stays as it was.
    if (const std::optional<QString> past = PastLimits(snapshot))
        return NotWritten(fileName, *past);
    // The parts' shares of the time, as measured on a large project.
    const Progress glyphsWritten = PartOf(progress, 0.0, kJsonShare);
    const Progress canvasWritten = PartOf(progress, kDeflatedShare, 1.0);
    const Progress thumbnailWritten = PartOf(progress, 1.0, 1.0);
    const std::optional<QByteArray> written = ProjectJson(snapshot, glyphsWritten);
    if (!written)
        return NotWritten(fileName, Cancelled());
    const QByteArray& json = *written;
    if (json.size() > kMaxJsonBytes)
        return NotWritten(fileName, Messages::tr("its %1 would take %2 MB, more than the %3 MB a project file can "
                                                 "have. Rendering finished texts into the image makes it smaller.")
                                        .arg(kJsonEntry)
                                        .arg((json.size() + (1 << 20) - 1) >> 20)
                                        .arg(kMaxJsonBytes >> 20));
    const QImage& canvas = snapshot.canvas;
    const QImage thumbnail =
        TThumbnail::Draw(canvas, snapshot.pending, snapshot.finished, TThumbnail::kKeptSide);
    if (!GoOn(progress, kThumbnailShare))
        return NotWritten(fileName, Cancelled());
    return WriteAtomically(fileName, [&](QIODevice& device) -> Status {
        ZipWriter archive(device);
        if (Status written = archive.AddDeflated(kJsonEntry, json); !written)
            return written;
        if (!GoOn(progress, kDeflatedShare))
            return Cancelled();
        for (const auto& [name, image, told] : {std::tuple(kCanvasEntry, &canvas, &canvasWritten),
                                                std::tuple(kThumbnailEntry, &thumbnail, &thumbnailWritten)}) {
            if (image->isNull())
                continue;
            if (Status written = archive.AddStored(name,
                                                   [image, told](QIODevice& entry) {
                                                       return WriteLosslessImage(*image, entry, ImageFileFormat::Png,
                                                                                 *told);
                                                   });
                !written)
                return written;
        }
        return archive.Finish();
    }, links, progress);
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
    Result<ProjectContents> contents = ReadProjectJson(json.TakeValue(), progress);
    if (!contents)
        return Refused(fileName, contents.ErrorMessage(), contents.GetError().cancelled);
    return CheckedArchive{std::move(file), archive.TakeValue(), contents.TakeValue()};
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

// The thumbnail the file keeps, if it has one that serves for this side.
std::optional<QImage> KeptThumbnail(const ZipReader& archive, int side)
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
    if (size.isEmpty() || longest > TThumbnail::kKeptSide || (longest < side && longest == TThumbnail::kKeptSide))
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
    // Files written before thumbnails were kept, or whose thumbnail is smaller than asked for.
    Result<QImage> canvas = ReadCanvas(fileName, project.archive);
    if (!canvas)
        return Error{canvas.ErrorMessage()};
    QImage thumbnail = TThumbnail::Draw(canvas.Value(), project.contents.pending, project.contents.finished, side);
    if (thumbnail.isNull())
        return Refused(fileName, Messages::tr("its picture cannot be drawn."));
    return thumbnail;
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

TProjectFile::Opened TProjectFile::Make(Kept kept)
{
    ProjectContents& contents = kept.contents;
    auto project = std::make_unique<TProject>(std::move(kept.canvas));
    project->GetFormSetup()->SetValues(contents.settings);
    project->Restore(std::move(contents.pending), std::move(contents.finished), contents.continuation, contents.view);
    return Opened{std::move(project), contents.replacedFamilies, contents.replacedCount, contents.fallbackFamily};
}

Result<TProjectFile::Opened> TProjectFile::Open(const QString& fileName, Links links)
{
    Result<Kept> kept = Read(fileName, links);
    if (!kept)
        return kept.GetError();
    try {
        return Make(kept.TakeValue());
    } catch (const std::bad_alloc&) {
        return Refused(fileName, Messages::tr("there is not enough memory for it."));
    }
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
