#include "engine/files/TProjectFile.h"

#include "engine/model/DrawingLimits.h"
#include "engine/model/TProject.h"
#include "platform/graphics/Color.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Bitmap.h"
#include "platform/io/ZipReader.h"
#include "platform/io/ZipWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TProjectFile)
};

const QString kJsonEntry = QStringLiteral("project.json");
const QString kCanvasEntry = QStringLiteral("canvas.png");
const QString kFormat = QStringLiteral("zandrel-project");

template <std::size_t N>
std::array<QString, N> Names(const std::array<std::string_view, N>& names)
{
    std::array<QString, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = QString::fromLatin1(names[i].data(), qsizetype(names[i].size()));
    return texts;
}
const std::array<QString, 3> kColorModes = Names(kColorModeNames);
const std::array<QString, 3> kSizeModes = Names(kLineModeNames);
const std::array<QString, 2> kSpacingModes = Names(kSpacingModeNames);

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
            glyphs.append(QJsonArray{glyph.GetSymbol(), glyph.GetX(), glyph.GetY(), double(glyph.GetAngle()),
                                     qint64(entry->second),
                                     ColorText(static_cast<std::uint32_t>(ToArgb(glyph.GetBrush().color())))});
        }
        return glyphs;
    }
    const QJsonArray& Fonts() const { return m_fonts; }

private:
    std::map<std::pair<QString, float>, qsizetype> m_fontIndex;
    QJsonArray m_fonts;
};

QByteArray ProjectJson(TProject& project)
{
    const TDrawingValues settings = project.GetFormSetup()->GetValues();
    const TProject::Continuation continuation = project.GetContinuation();
    GlyphWriter glyphs;
    QJsonArray finished;
    for (const Stroke& stroke : project.GetArrayList())
        finished.append(glyphs.Stroke(stroke));
    QJsonObject root;
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("version")] = TProjectFile::kVersion;
    root[QStringLiteral("view")] = QJsonObject{{QStringLiteral("x"), project.GetView().GetOrigin().x()},
                                               {QStringLiteral("y"), project.GetView().GetOrigin().y()},
                                               {QStringLiteral("zoom"), project.GetView().GetZoom()}};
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
    };
    root[QStringLiteral("continuation")] = QJsonObject{
        {QStringLiteral("x"), continuation.lastPoint.x()},
        {QStringLiteral("y"), continuation.lastPoint.y()},
        {QStringLiteral("color"), ColorText(static_cast<std::uint32_t>(continuation.lastBrush))},
        {QStringLiteral("spacing"), double(continuation.distance)},
        {QStringLiteral("sizeFactor"), double(continuation.lineSizeFactor)},
    };
    root[QStringLiteral("pending")] = glyphs.Stroke(project.GetArray());
    root[QStringLiteral("finished")] = finished;
    root[QStringLiteral("fonts")] = glyphs.Fonts();
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Reads values out of the JSON, noting the first that is missing or out of range.
class Checker {
public:
    const std::optional<QString>& Refusal() const { return m_refusal; }
    bool Refuse(const QString& reason)
    {
        if (!m_refusal)
            m_refusal = reason;
        return false;
    }
    // |what| names the value in a refusal: a text, or what makes one only when it is
    // needed, since a file may hold millions of values.
    template <typename What>
    bool Integer(const QJsonValue& value, qint64 min, qint64 max, const What& what, qint64& out)
    {
        const double number = value.toDouble(std::nan(""));
        if (!value.isDouble() || number != std::floor(number) || number < double(min) || number > double(max))
            return Refuse(Messages::tr("%1 is not a whole number from %2 to %3.").arg(Said(what)).arg(min).arg(max));
        out = static_cast<qint64>(number);
        return true;
    }
    template <typename What>
    bool Coordinate(const QJsonValue& value, const What& what, std::int32_t& out)
    {
        qint64 number = 0;
        if (!Integer(value, -TProjectFile::kMaxCoordinate, TProjectFile::kMaxCoordinate, what, number))
            return false;
        out = static_cast<std::int32_t>(number);
        return true;
    }
    // A finite number above |above| and at most |max|.
    template <typename What>
    bool Real(const QJsonValue& value, double above, double max, const What& what, double& out)
    {
        out = value.toDouble(std::nan(""));
        if (!value.isDouble() || !std::isfinite(out) || out <= above || out > max)
            return Refuse(
                Messages::tr("%1 is not a number above %2 and at most %3.").arg(Said(what)).arg(above).arg(max));
        return true;
    }
    template <typename What>
    bool Finite(const QJsonValue& value, const What& what, float& out)
    {
        const double number = value.toDouble(std::nan(""));
        if (!value.isDouble() || !std::isfinite(float(number)))
            return Refuse(Messages::tr("%1 is not a finite number.").arg(Said(what)));
        out = float(number);
        return true;
    }
    template <typename What>
    bool Color(const QJsonValue& value, const What& what, std::uint32_t& out)
    {
        const QString text = value.toString();
        bool ok = text.size() == 9 && text.startsWith(QLatin1Char('#'));
        if (ok)
            out = QStringView(text).mid(1).toUInt(&ok, 16);
        if (!ok)
            return Refuse(Messages::tr("%1 is not a colour written as #AARRGGBB.").arg(Said(what)));
        return true;
    }
    template <typename What>
    bool Boolean(const QJsonValue& value, const What& what, bool& out)
    {
        if (!value.isBool())
            return Refuse(Messages::tr("%1 is not true or false.").arg(Said(what)));
        out = value.toBool();
        return true;
    }
    template <std::size_t N, typename What>
    bool Name(const QJsonValue& value, const std::array<QString, N>& names, const What& what, std::size_t& out)
    {
        for (std::size_t i = 0; i < N; ++i)
            if (value.toString() == names[i]) {
                out = i;
                return true;
            }
        return Refuse(Messages::tr("%1 is not one this version knows.").arg(Said(what)));
    }

private:
    template <typename What>
    static QString Said(const What& what)
    {
        if constexpr (std::is_invocable_v<What>)
            return what();
        else
            return QString(what);
    }

    std::optional<QString> m_refusal;
};

struct FileContents {
    TDrawingValues settings;
    TProject::Continuation continuation;
    TView view;
    Stroke pending;
    std::vector<Stroke> finished;
    QStringList replacedFamilies;
    QString fallbackFamily;
};

class ProjectReader {
public:
    // Lets go of the JSON's bytes once they are parsed.
    Result<FileContents> Read(QByteArray json);

private:
    bool ReadFonts(const QJsonArray& fonts);
    bool ReadStroke(const QJsonArray& glyphs, const QString& where, Stroke& stroke);
    bool ReadSettings(const QJsonObject& settings, TDrawingValues& values);
    bool ReadContinuation(const QJsonObject& object, TProject::Continuation& continuation);
    bool ReadView(const QJsonObject& object, TView& view);
    QString InstalledOrFallback(const QString& family);
    // Glyphs of one colour share one brush, and glyphs of one character one string.
    QBrush BrushOf(std::uint32_t argb);
    QString Shared(const QString& text);

    Checker m_check;
    QSet<QString> m_installed;
    QSet<QString> m_replaced;
    FileContents m_contents;
    std::vector<Font> m_fonts;
    std::map<std::pair<QString, float>, Font> m_madeFonts;
    std::unordered_map<std::uint32_t, QBrush> m_brushes;
    QSet<QString> m_texts;
};

QString ProjectReader::Shared(const QString& text)
{
    constexpr qsizetype kMaxShared = 4096;
    if (const auto found = m_texts.constFind(text); found != m_texts.constEnd())
        return *found;
    if (m_texts.size() < kMaxShared)
        m_texts.insert(text);
    return text;
}

QBrush ProjectReader::BrushOf(std::uint32_t argb)
{
    constexpr std::size_t kMaxShared = 4096;
    if (const auto found = m_brushes.find(argb); found != m_brushes.end())
        return found->second;
    QBrush brush(QColor::fromRgba(argb));
    if (m_brushes.size() < kMaxShared)
        m_brushes.emplace(argb, brush);
    return brush;
}

QString ProjectReader::InstalledOrFallback(const QString& family)
{
    if (m_installed.contains(family))
        return family;
    const qsizetype known = m_replaced.size();
    m_replaced.insert(family);
    if (m_replaced.size() != known)
        m_contents.replacedFamilies << family;
    return m_contents.fallbackFamily;
}

Result<FileContents> ProjectReader::Read(QByteArray json)
{
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(std::exchange(json, QByteArray()), &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return Error{Messages::tr("its %1 is not valid JSON (%2 at byte %3).")
                         .arg(kJsonEntry, parsed.errorString())
                         .arg(parsed.offset)};
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return Error{Messages::tr("its %1 does not describe a Zandrel project.").arg(kJsonEntry)};
    qint64 version = 0;
    if (!m_check.Integer(root.value(QStringLiteral("version")), 1, INT32_MAX, Messages::tr("its version"), version))
        return Error{*m_check.Refusal()};
    if (version > TProjectFile::kVersion)
        return Error{Messages::tr("it was written by a newer Zandrel (project format version %1; this version "
                                  "reads up to version %2).")
                         .arg(version)
                         .arg(TProjectFile::kVersion)};

    const QJsonArray finished = root.value(QStringLiteral("finished")).toArray();
    const QJsonArray pending = root.value(QStringLiteral("pending")).toArray();
    if (finished.size() > TProjectFile::kMaxStrokes)
        return Error{Messages::tr("it holds %1 finished strokes, more than the %2 a project can have.")
                         .arg(finished.size())
                         .arg(TProjectFile::kMaxStrokes)};
    qint64 glyphs = pending.size();
    for (const QJsonValue& stroke : finished)
        glyphs += stroke.toArray().size();
    if (glyphs > TProjectFile::kMaxGlyphs)
        return Error{Messages::tr("it holds %1 glyphs, more than the %2 a project can have.")
                         .arg(glyphs)
                         .arg(TProjectFile::kMaxGlyphs)};

    const QStringList installed = InstalledFamilies();
    m_installed = QSet<QString>(installed.begin(), installed.end());
    m_contents.fallbackFamily = installed.value(0);
    const bool read = ReadSettings(root.value(QStringLiteral("settings")).toObject(), m_contents.settings) &&
                      ReadContinuation(root.value(QStringLiteral("continuation")).toObject(),
                                       m_contents.continuation) &&
                      ReadView(root.value(QStringLiteral("view")).toObject(), m_contents.view) &&
                      ReadFonts(root.value(QStringLiteral("fonts")).toArray()) &&
                      ReadStroke(pending, Messages::tr("the pending stroke"), m_contents.pending);
    for (qsizetype i = 0; read && i < finished.size() && !m_check.Refusal(); ++i) {
        Stroke stroke;
        // A finished stroke without glyphs shows nothing and is not kept.
        if (ReadStroke(finished[i].toArray(), Messages::tr("finished stroke %1").arg(i + 1), stroke) &&
            !stroke.empty())
            m_contents.finished.push_back(std::move(stroke));
    }
    if (m_check.Refusal())
        return Error{*m_check.Refusal()};
    return std::move(m_contents);
}

bool ProjectReader::ReadSettings(const QJsonObject& settings, TDrawingValues& values)
{
    qint64 size = 0;
    qint64 kerning = 0;
    std::uint32_t color = 0;
    std::size_t colorMode = 0;
    std::size_t sizeMode = 0;
    const bool read =
        m_check.Integer(settings.value(QStringLiteral("size")), kMinFontSize, kMaxFontSize,
                        Messages::tr("the settings' font size"), size) &&
        m_check.Integer(settings.value(QStringLiteral("kerning")), kMinKerning, kMaxKerning,
                        Messages::tr("the settings' kerning"), kerning) &&
        m_check.Color(settings.value(QStringLiteral("color")), Messages::tr("the settings' colour"), color) &&
        m_check.Name(settings.value(QStringLiteral("colorMode")), kColorModes, Messages::tr("the colour mode"),
                     colorMode) &&
        m_check.Name(settings.value(QStringLiteral("sizeMode")), kSizeModes, Messages::tr("the size mode"),
                     sizeMode);
    // Files from before the stroke settings lack them: they open with the defaults.
    TStrokeStyle stroke;
    std::size_t spacingMode = stroke.spacingMode;
    qint64 tracking = stroke.tracking;
    qint64 smoothing = stroke.smoothing;
    const auto optional = [&settings](const char* key, const auto& check) {
        const QJsonValue value = settings.value(QLatin1String(key));
        return value.isUndefined() || check(value);
    };
    const bool readStroke =
        read &&
        optional("spacingMode",
                 [&](const QJsonValue& value) {
                     return m_check.Name(value, kSpacingModes, Messages::tr("the spacing mode"), spacingMode);
                 }) &&
        optional("tracking",
                 [&](const QJsonValue& value) {
                     return m_check.Integer(value, kMinTracking, kMaxTracking, Messages::tr("the tracking"), tracking);
                 }) &&
        optional("smoothing",
                 [&](const QJsonValue& value) {
                     return m_check.Integer(value, kMinSmoothing, kMaxSmoothing, Messages::tr("the smoothing"),
                                            smoothing);
                 }) &&
        optional("repeatText", [&](const QJsonValue& value) {
            return m_check.Boolean(value, Messages::tr("\"Repeat text\""), stroke.repeatText);
        });
    stroke.spacingMode = static_cast<EnumSpacingMode>(spacingMode);
    stroke.tracking = static_cast<std::int32_t>(tracking);
    stroke.smoothing = static_cast<std::int32_t>(smoothing);
    const QString family = settings.value(QStringLiteral("family")).toString();
    if (readStroke && family.isEmpty())
        return m_check.Refuse(Messages::tr("the settings have no font family."));
    if (!readStroke)
        return false;
    values = TDrawingValues{InstalledOrFallback(family),
                               static_cast<std::int32_t>(size),
                               QColor::fromRgba(color),
                               static_cast<std::int32_t>(kerning),
                               static_cast<EnumColorMode>(colorMode),
                               static_cast<EnumLineMode>(sizeMode),
                               stroke};
    return true;
}

bool ProjectReader::ReadContinuation(const QJsonObject& object, TProject::Continuation& continuation)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t color = 0;
    double spacing = 0.0;
    double sizeFactor = 0.0;
    const bool read =
        m_check.Coordinate(object.value(QStringLiteral("x")), Messages::tr("the stroke's last point"), x) &&
        m_check.Coordinate(object.value(QStringLiteral("y")), Messages::tr("the stroke's last point"), y) &&
        m_check.Color(object.value(QStringLiteral("color")), Messages::tr("the gradient's colour"), color) &&
        m_check.Real(object.value(QStringLiteral("spacing")), 0.0, kMaxGlyphSize, Messages::tr("the spacing"),
                     spacing) &&
        m_check.Real(object.value(QStringLiteral("sizeFactor")), 0.0, 1e30, Messages::tr("the size factor"),
                     sizeFactor);
    continuation = TProject::Continuation{QPoint(x, y), static_cast<std::int32_t>(color), float(spacing),
                                          float(sizeFactor)};
    return read;
}

bool ProjectReader::ReadView(const QJsonObject& object, TView& view)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    double zoom = 0.0;
    const bool read =
        m_check.Coordinate(object.value(QStringLiteral("x")), Messages::tr("the view's offset"), x) &&
        m_check.Coordinate(object.value(QStringLiteral("y")), Messages::tr("the view's offset"), y) &&
        m_check.Real(object.value(QStringLiteral("zoom")), TView::kMinZoom - 1e-9, TView::kMaxZoom,
                     Messages::tr("the zoom"), zoom);
    view = TView(QPoint(x, y), zoom);
    return read;
}

bool ProjectReader::ReadFonts(const QJsonArray& fonts)
{
    if (fonts.size() > TProjectFile::kMaxGlyphs)
        return m_check.Refuse(Messages::tr("it lists %1 fonts, more than it can have glyphs.").arg(fonts.size()));
    m_fonts.reserve(fonts.size());
    m_replaced.reserve(fonts.size());
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        const QJsonArray font = fonts[i].toArray();
        const QString family = font.at(0).toString();
        double size = 0.0;
        if (family.isEmpty())
            return m_check.Refuse(Messages::tr("font %1 has no family.").arg(i + 1));
        if (!m_check.Real(font.at(1), 0.0, kMaxGlyphSize,
                          [i] { return Messages::tr("the size of font %1 (points)").arg(i + 1); }, size))
            return false;
        // Fonts that come out alike, such as missing families drawn in the fallback, are made once.
        const std::pair<QString, float> key(InstalledOrFallback(family), float(size));
        auto made = m_madeFonts.find(key);
        if (made == m_madeFonts.end())
            made = m_madeFonts.emplace(key, Font(key.first, key.second)).first;
        m_fonts.push_back(made->second);
    }
    return true;
}

bool ProjectReader::ReadStroke(const QJsonArray& glyphs, const QString& where, Stroke& stroke)
{
    stroke.reserve(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QJsonArray glyph = glyphs[i].toArray();
        const auto what = [i, &where] { return Messages::tr("glyph %1 of %2").arg(i + 1).arg(where); };
        const QString text = Shared(glyph.at(0).toString());
        std::int32_t x = 0;
        std::int32_t y = 0;
        float angle = 0.0f;
        qint64 font = 0;
        std::uint32_t color = 0;
        if (text.isEmpty() || text.size() > TProjectFile::kMaxGlyphText)
            return m_check.Refuse(Messages::tr("%1 has no text or a text longer than %2 characters.")
                                      .arg(what())
                                      .arg(TProjectFile::kMaxGlyphText));
        const auto anchor = [&what] { return Messages::tr("the anchor of %1").arg(what()); };
        const bool read =
            m_check.Coordinate(glyph.at(1), anchor, x) && m_check.Coordinate(glyph.at(2), anchor, y) &&
            m_check.Finite(glyph.at(3), [&what] { return Messages::tr("the angle of %1").arg(what()); }, angle) &&
            m_check.Integer(glyph.at(4), 0, qint64(m_fonts.size()) - 1,
                            [&what] { return Messages::tr("the font of %1").arg(what()); }, font) &&
            m_check.Color(glyph.at(5), [&what] { return Messages::tr("the colour of %1").arg(what()); }, color);
        if (!read)
            return false;
        stroke.emplace_back(text, x, y, angle, BrushOf(color), m_fonts[std::size_t(font)]);
    }
    return true;
}

} // namespace

Status TProjectFile::Save(TProject& project, const QString& fileName)
{
    const QByteArray json = ProjectJson(project);
    const QImage& canvas = project.GetBitmap();
    const Status saved = WriteAtomically(fileName, [&json, &canvas](QIODevice& device) -> Status {
        ZipWriter archive(device);
        if (Status written = archive.AddDeflated(kJsonEntry, json); !written)
            return written;
        if (Status written = archive.AddStored(kCanvasEntry,
                                               [&canvas](QIODevice& entry) {
                                                   return WriteLosslessImage(canvas, entry, ImageFileFormat::Png);
                                               });
            !written)
            return written;
        return archive.Finish();
    });
    if (saved)
        project.GetHistory()->setClean();
    return saved;
}

Result<TProjectFile::Opened> TProjectFile::Open(const QString& fileName)
{
    auto refused = [&fileName](const QString& reason) {
        return Error{Messages::tr("\"%1\" cannot be opened: %2").arg(fileName, reason)};
    };
    if (!QFileInfo(fileName).isFile())
        return refused(Messages::tr("there is no such file."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    Result<ZipReader> archive = ZipReader::Open(file, Messages::tr("it is damaged or not a project file (%1)."));
    if (!archive)
        return refused(archive.ErrorMessage());
    Result<QByteArray> json = archive.Value().Read(kJsonEntry, kMaxJsonBytes);
    if (!json)
        return refused(json.ErrorMessage());
    // Each part lets go of its bytes once read, so that a large canvas is not held twice over.
    Result<FileContents> contents = ProjectReader().Read(json.TakeValue());
    if (!contents)
        return refused(contents.ErrorMessage());
    Result<QByteArray> png = archive.Value().Read(kCanvasEntry, kMaxCanvasBytes);
    if (!png)
        return refused(png.ErrorMessage());
    QBuffer pngDevice(&png.Value());
    pngDevice.open(QIODevice::ReadOnly);
    Result<QImage> canvas = ReadBitmap(pngDevice);
    if (!canvas)
        return refused(Messages::tr("its canvas cannot be read: %1").arg(canvas.ErrorMessage()));
    pngDevice.close();
    png = QByteArray();

    FileContents& kept = contents.Value();
    auto project = std::make_unique<TProject>(canvas.TakeValue());
    project->GetFormSetup()->SetValues(kept.settings);
    project->Restore(std::move(kept.pending), std::move(kept.finished), kept.continuation, kept.view);
    return Opened{std::move(project), kept.replacedFamilies, kept.fallbackFamily};
}

} // namespace Zandrel
