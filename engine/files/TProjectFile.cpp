#include "engine/files/TProjectFile.h"

#include "engine/files/ProjectReader.h"
#include "engine/files/TThumbnail.h"

#include "engine/model/DrawingLimits.h"
#include "engine/model/TProject.h"
#include "platform/graphics/Color.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Bitmap.h"
#include "platform/io/PngReaderInput.h"
#include "platform/io/ZipReader.h"
#include "platform/io/ZipWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <optional>
#include <utility>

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

QString Key(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

template <std::size_t N>
std::array<QString, N> Names(const std::array<std::string_view, N>& names)
{
    std::array<QString, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = Key(names[i]);
    return texts;
}
const std::array<QString, 3> kColorModes = Names(kColorModeNames);
const std::array<QString, 3> kSizeModes = Names(kLineModeNames);
const std::array<QString, 2> kSpacingModes = Names(kSpacingModeNames);
const std::array<QString, 4> kPenSources = Names(kPenSourceNames);

QJsonObject DynamicsJson(const TDynamics& dynamics)
{
    QJsonObject object;
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        const TDynamics::Response& response = dynamics.*field.response;
        object[Key(field.name)] = QJsonObject{{QLatin1String(kResponseSourceKey), kPenSources[response.source]},
                                              {QLatin1String(kResponseMinimumKey), response.minimum},
                                              {QLatin1String(kResponseMaximumKey), response.maximum},
                                              {QLatin1String(kResponseCurveKey), response.curve}};
    }
    for (const TDynamicsField& field : kDynamicsJitters)
        object[Key(field.name)] = dynamics.*field.value;
    return object;
}

QString ColorText(std::uint32_t argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0'));
}

// The glyphs of a project and the font table they refer to, as the file keeps them.
class GlyphWriter {
public:
    QJsonArray Stroke(const Zandrel::Stroke& stroke)
    {
        QJsonArray glyphs;
        for (const TSymbol& glyph : stroke) {
            const Font& font = glyph.GetFont();
            const std::pair<QString, float> key(font.GetFamily(), font.GetSize());
            auto [entry, added] = m_fontIndex.try_emplace(key, m_fonts.size());
            if (added)
                m_fonts.append(QJsonArray{key.first, double(key.second)});
            QJsonArray values{glyph.GetSymbol(), glyph.GetX(), glyph.GetY(), double(glyph.GetAngle()),
                              qint64(entry->second),
                              ColorText(static_cast<std::uint32_t>(ToArgb(glyph.GetBrush().color())))};
            // How the dynamics moved and turned it from its path, for turning it again as the stroke goes on.
            const QPoint shift = glyph.GetShift();
            const TPenTrace& trace = glyph.GetTrace();
            if (glyph.GetTurn() != 0.0f || !shift.isNull() || !trace.empty())
                values << double(glyph.GetTurn()) << shift.x() << shift.y();
            // What a pen reported on the way to it: six whole numbers a point.
            if (!trace.empty()) {
                QJsonArray points;
                for (const TPenTracePoint& point : trace)
                    points << point.x << point.y << point.time << point.pressure << point.tiltX << point.tiltY;
                values.append(points);
            }
            glyphs.append(values);
        }
        return glyphs;
    }
    const QJsonArray& Fonts() const { return m_fonts; }

private:
    std::map<std::pair<QString, float>, qsizetype> m_fontIndex;
    QJsonArray m_fonts;
};

QByteArray ProjectJson(const TProjectFile::Snapshot& project)
{
    const TDrawingValues& settings = project.settings;
    const TProject::Continuation& continuation = project.continuation;
    GlyphWriter glyphs;
    QJsonArray finished;
    for (const Stroke& stroke : project.finished)
        finished.append(glyphs.Stroke(stroke));
    QJsonObject root;
    root[QStringLiteral("format")] = QLatin1String(TProjectFile::kFormatName);
    root[QStringLiteral("version")] = TProjectFile::kVersion;
    root[QStringLiteral("view")] = QJsonObject{{QStringLiteral("x"), project.view.GetOrigin().x()},
                                               {QStringLiteral("y"), project.view.GetOrigin().y()},
                                               {QStringLiteral("zoom"), project.view.GetZoom()}};
    root[QStringLiteral("settings")] = QJsonObject{
        {QStringLiteral("family"), settings.family},
        {QStringLiteral("size"), settings.size},
        {QStringLiteral("color"), ColorText(settings.color.rgba())},
        {QStringLiteral("kerning"), settings.kerning},
        {QStringLiteral("colorMode"), kColorModes[settings.colorMode]},
        {QStringLiteral("sizeMode"), kSizeModes[settings.lineMode]},
        {QStringLiteral("spacingMode"), kSpacingModes[settings.stroke.spacingMode]},
        {QStringLiteral("tracking"), settings.stroke.tracking},
        {QStringLiteral("smoothing"), settings.stroke.smoothing},
        {QStringLiteral("repeatText"), settings.stroke.repeatText},
        {QStringLiteral("dynamics"), DynamicsJson(settings.stroke.dynamics)},
    };
    root[QStringLiteral("continuation")] = QJsonObject{
        {QStringLiteral("x"), continuation.lastPoint.x()},
        {QStringLiteral("y"), continuation.lastPoint.y()},
        {QStringLiteral("color"), ColorText(static_cast<std::uint32_t>(continuation.lastBrush))},
        {QStringLiteral("spacing"), double(continuation.distance)},
        {QStringLiteral("sizeFactor"), double(continuation.lineSizeFactor)},
        {QStringLiteral("seed"), qint64(continuation.seed)},
    };
    root[QStringLiteral("pending")] = glyphs.Stroke(project.pending);
    root[QStringLiteral("finished")] = finished;
    root[QStringLiteral("fonts")] = glyphs.Fonts();
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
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
        project.GetHistory()->setClean();
    return saved;
}

Status TProjectFile::Write(const Snapshot& snapshot, const QString& fileName)
{
    const QByteArray json = ProjectJson(snapshot);
    const QImage& canvas = snapshot.canvas;
    const QImage thumbnail =
        TThumbnail::Draw(canvas, snapshot.pending, snapshot.finished, TThumbnail::kKeptSide);
    return WriteAtomically(fileName, [&json, &canvas, &thumbnail](QIODevice& device) -> Status {
        ZipWriter archive(device);
        if (Status written = archive.AddDeflated(kJsonEntry, json); !written)
            return written;
        for (const auto& [name, image] : {std::pair(kCanvasEntry, &canvas), std::pair(kThumbnailEntry, &thumbnail)}) {
            if (image->isNull())
                continue;
            if (Status written = archive.AddStored(name,
                                                   [image](QIODevice& entry) {
                                                       return WriteLosslessImage(*image, entry, ImageFileFormat::Png);
                                                   });
                !written)
                return written;
        }
        return archive.Finish();
    });
}

namespace {

Error Refused(const QString& fileName, const QString& reason)
{
    return Error{Messages::tr("\"%1\" cannot be opened: %2").arg(fileName, reason)};
}

// A project file's archive with its JSON read and checked: where opening it and
// showing its thumbnail both begin.
struct CheckedArchive {
    std::unique_ptr<QFile> file;
    ZipReader archive;
    ProjectContents contents;
    qint64 jsonBytes = 0;
};

Result<CheckedArchive> ReadChecked(const QString& fileName)
{
    auto refused = [&fileName](const QString& reason) { return Refused(fileName, reason); };
    if (!QFileInfo(fileName).isFile())
        return refused(Messages::tr("there is no such file."));
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        return refused(file->errorString());
    Result<ZipReader> archive = ZipReader::Open(*file, Messages::tr("it is damaged or not a project file (%1)."));
    if (!archive)
        return refused(archive.ErrorMessage());
    Result<QByteArray> json = archive.Value().Read(kJsonEntry, TProjectFile::kMaxJsonBytes);
    if (!json)
        return refused(json.ErrorMessage());
    const qint64 jsonBytes = json.Value().size();
    Result<ProjectContents> contents = ReadProjectJson(json.TakeValue());
    if (!contents)
        return refused(contents.ErrorMessage());
    return CheckedArchive{std::move(file), archive.TakeValue(), contents.TakeValue(), jsonBytes};
}

Result<QImage> ReadCanvas(const QString& fileName, const ZipReader& archive)
{
    Result<QByteArray> png = archive.Read(kCanvasEntry, TProjectFile::kMaxCanvasBytes);
    if (!png)
        return Refused(fileName, png.ErrorMessage());
    QBuffer pngDevice(&png.Value());
    pngDevice.open(QIODevice::ReadOnly);
    Result<QImage> canvas = ReadBitmap(pngDevice);
    if (!canvas)
        return Refused(fileName, Messages::tr("its canvas cannot be read: %1").arg(canvas.ErrorMessage()));
    return canvas;
}

Result<TProjectFile::Opened> OpenFile(const QString& fileName)
{
    Result<CheckedArchive> checked = ReadChecked(fileName);
    if (!checked)
        return Error{checked.ErrorMessage()};
    // Each part lets go of its bytes once read, so that a large canvas is not held twice over.
    Result<QImage> canvas = ReadCanvas(fileName, checked.Value().archive);
    if (!canvas)
        return Error{canvas.ErrorMessage()};
    ProjectContents& kept = checked.Value().contents;
    auto project = std::make_unique<TProject>(canvas.TakeValue());
    project->GetFormSetup()->SetValues(kept.settings);
    project->Restore(std::move(kept.pending), std::move(kept.finished), kept.continuation, kept.view);
    return TProjectFile::Opened{std::move(project), kept.replacedFamilies, kept.replacedCount, kept.fallbackFamily};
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
    Result<CheckedArchive> checked = ReadChecked(fileName);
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

Result<TProjectFile::Opened> TProjectFile::Open(const QString& fileName)
{
    // Every size the file gives is bounded, but the bounds together can still be more
    // than a small machine has: running out of memory refuses the file.
    try {
        return OpenFile(fileName);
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
