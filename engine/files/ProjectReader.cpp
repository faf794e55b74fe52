// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/ProjectReader.h"

#include "engine/core/DrawingLimits.h"
#include "engine/core/Enums.h"
#include "engine/core/ProjectLimits.h"
#include "engine/files/TProjectFile.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontFamilies.h"

#include <QCoreApplication>
#include <QSet>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace Zandrel {

namespace {

namespace ondemand = simdjson::ondemand;
using Json = simdjson::simdjson_result<ondemand::value>;

// The sentences the user reads, translatable with the rest of the project file's.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TProjectFile)
};

const QString kJsonEntry = QLatin1String(TProjectFile::kJsonEntryName);

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Whether a value could not be read because it is missing or of another kind, as
// opposed to text around it that is no JSON.
bool IsWrongValue(simdjson::error_code error)
{
    return error == simdjson::INCORRECT_TYPE || error == simdjson::NO_SUCH_FIELD ||
           error == simdjson::INDEX_OUT_OF_BOUNDS;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = char(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The parser's own words for what is wrong, in English only.
QString Explained(simdjson::error_code error)
{
    QString text = QString::fromLatin1(simdjson::error_message(error)).trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString NotJson(simdjson::error_code error)
{
    // Running out of memory is told as it is wherever it happens while opening a file.
    if (error == simdjson::MEMALLOC)
        throw std::bad_alloc();
    return Messages::tr("its %1 is not valid JSON (%2).").arg(kJsonEntry, Explained(error));
}

enum class Taken { Value, Wrong, Broken };

// Reads values out of the JSON, noting the first that is missing, out of range or not JSON at all.
class Checker {
public:
    explicit Checker(ondemand::document& document) : m_document(document) {}

    const std::optional<QString>& Refusal() const { return m_refusal; }
    bool Refuse(const QString& reason)
    {
        if (!m_refusal)
            m_refusal = reason;
        return false;
    }

    template <typename T>
    Taken Take(simdjson::simdjson_result<T>&& result, T& out)
    {
        const simdjson::error_code error = std::move(result).get(out);
        if (!error)
            return Taken::Value;
        if (IsWrongValue(error))
            return Taken::Wrong;
        const char* at = nullptr;
        if (error == simdjson::MEMALLOC)
            throw std::bad_alloc();
        if (!m_document.current_location().get(at) && m_start && at > m_start)
            Refuse(Messages::tr("its %1 is not valid JSON (%2 at byte %3).")
                       .arg(kJsonEntry, Explained(error))
                       .arg(at - m_start));
        else
            Refuse(NotJson(error));
        return Taken::Broken;
    }
    void SetStart(const char* start) { m_start = start; }

    // |what| names the value in a refusal: a text, or what makes one only when it is
    // needed, since a file may hold millions of values.
    template <typename What>
    bool Integer(Json value, qint64 min, qint64 max, const What& what, qint64& out)
    {
        double number = 0.0;
        const Taken taken = Take(value.get_double(), number);
        if (taken == Taken::Broken)
            return false;
        if (taken == Taken::Wrong || number != std::floor(number) || number < double(min) || number > double(max))
            return Refuse(Messages::tr("%1 is not a whole number from %2 to %3.").arg(Said(what)).arg(min).arg(max));
        out = static_cast<qint64>(number);
        return true;
    }
    template <typename What>
    bool Coordinate(Json value, const What& what, std::int32_t& out)
    {
        qint64 number = 0;
        if (!Integer(value, -kMaxCoordinate, kMaxCoordinate, what, number))
            return false;
        out = static_cast<std::int32_t>(number);
        return true;
    }
    // A finite number above |above| and at most |max|, of the precision the project keeps it in.
    template <typename What, typename Kept>
    bool Real(Json value, double above, double max, const What& what, Kept& out)
    {
        out = 0;
        const Taken taken = Number(std::move(value), out);
        if (taken == Taken::Broken)
            return false;
        // The bounds in the number's own precision: a float written for the bound is not above it.
        if (taken == Taken::Wrong || !std::isfinite(out) || out <= Kept(above) || out > Kept(max))
            return Refuse(
                Messages::tr("%1 is not a number above %2 and at most %3.").arg(Said(what)).arg(above).arg(max));
        return true;
    }
    template <typename What>
    bool Finite(Json value, const What& what, float& out)
    {
        out = 0.0f;
        const Taken taken = Number(std::move(value), out);
        if (taken == Taken::Broken)
            return false;
        if (taken == Taken::Wrong || !std::isfinite(out))
            return Refuse(Messages::tr("%1 is not a finite number.").arg(Said(what)));
        return true;
    }
    template <typename What>
    bool Color(Json value, const What& what, std::uint32_t& out)
    {
        std::string_view text;
        const Taken taken = Take(value.get_string(), text);
        if (taken == Taken::Broken)
            return false;
        bool ok = taken == Taken::Value && text.size() == 9 && text.front() == '#';
        out = 0;
        for (std::size_t i = 1; ok && i < text.size(); ++i) {
            const int digit = HexDigit(text[i]);
            ok = digit >= 0;
            out = out << 4 | std::uint32_t(digit);
        }
        if (!ok)
            return Refuse(Messages::tr("%1 is not a colour written as #AARRGGBB.").arg(Said(what)));
        return true;
    }
    template <typename What>
    bool Boolean(Json value, const What& what, bool& out)
    {
        const Taken taken = Take(value.get_bool(), out);
        if (taken == Taken::Broken)
            return false;
        if (taken == Taken::Wrong)
            return Refuse(Messages::tr("%1 is not true or false.").arg(Said(what)));
        return true;
    }
    template <std::size_t N, typename What>
    bool Name(Json value, const std::array<std::string_view, N>& names, const What& what, std::size_t& out)
    {
        std::string_view text;
        const Taken taken = Take(value.get_string(), text);
        if (taken == Taken::Broken)
            return false;
        if (const auto found = std::find(names.begin(), names.end(), text);
            taken == Taken::Value && found != names.end()) {
            out = std::size_t(found - names.begin());
            return true;
        }
        return Refuse(Messages::tr("%1 is not one this version knows.").arg(Said(what)));
    }
    // A text, empty when the value is missing or no text.
    bool Text(Json value, QString& out)
    {
        std::string_view text;
        const Taken taken = Take(value.get_string(), text);
        out = taken == Taken::Value ? FromUtf8(text) : QString();
        return taken != Taken::Broken;
    }
    // Calls |each| with the index and value of the array's first |count| elements in
    // order, and with a missing value for each that it lacks; an array's values can
    // only be read once, in order.
    template <typename Each>
    bool Elements(Json value, std::size_t count, const Each& each)
    {
        ondemand::array elements;
        const Taken taken = Take(value.get_array(), elements);
        if (taken == Taken::Broken)
            return false;
        std::size_t i = 0;
        if (taken == Taken::Value)
            for (Json element : elements) {
                // Elements past |count| are skipped, but text after the last one read
                // that is no JSON stops the parser for good and must not go unnoticed.
                if (i == count) {
                    ondemand::value extra;
                    return Take(std::move(element), extra) != Taken::Broken;
                }
                if (!each(i++, std::move(element)))
                    return false;
            }
        for (; i < count; ++i)
            if (!each(i, Json(simdjson::INDEX_OUT_OF_BOUNDS)))
                return false;
        return true;
    }

private:
    Taken Number(Json value, double& out) { return Take(value.get_double(), out); }
    // Read from its text as a single-precision number: through a double it could be
    // rounded twice and come out one step off the number written. A number beyond
    // the range of floats reads as infinite.
    Taken Number(Json value, float& out)
    {
        std::string_view text;
        const bool raw = !value.raw_json_token().get(text);
        double number = 0.0;
        const Taken taken = Take(value.get_double(), number);
        if (taken != Taken::Value)
            return taken;
        const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), out);
        if (!raw || read.ec == std::errc::invalid_argument)
            out = float(number);
        else if (read.ec == std::errc::result_out_of_range)
            out = std::abs(number) < 1.0 ? 0.0f : float(number);
        return taken;
    }
    template <typename What>
    static QString Said(const What& what)
    {
        if constexpr (std::is_invocable_v<What>)
            return what();
        else
            return QString(what);
    }

    ondemand::document& m_document;
    const char* m_start = nullptr;
    std::optional<QString> m_refusal;
};

class ProjectReader {
public:
    explicit ProjectReader(const Progress& progress) : m_progress(progress) {}
    Result<ProjectContents> Read(QByteArray json);

private:
    // Tells the progress how far into the text the reading is; false, and the reading
    // is over, when told to stop.
    bool Tell();
    bool ReadSettings(simdjson::simdjson_result<ondemand::object> settings, TDrawingValues& values);
    bool ReadDynamics(Json value, TDynamics& dynamics);
    bool ReadContinuation(simdjson::simdjson_result<ondemand::object> object, TProject::Continuation& continuation);
    bool ReadView(simdjson::simdjson_result<ondemand::object> object, TView& view);
    bool ReadFonts(Json fonts);
    bool ReadFinished(Json finished);
    // An array that is missing or no array reads as empty, as the first files had it.
    bool ArrayOrEmpty(Json value, ondemand::array& array, std::size_t& count);
    template <typename Where>
    bool ReadStroke(ondemand::array& glyphs, std::size_t count, const Where& where, Stroke& stroke);
    template <typename What>
    bool ReadTrace(Json value, const What& what, TPenTrace& trace);
    QString InstalledOrFallback(const QString& family);
    // Glyphs of one colour share one brush, and glyphs of one character one string.
    QBrush BrushOf(std::uint32_t argb);
    QString Shared(std::string_view text);

    // Declared first, so that it outlives the texts that point into its buffers.
    ondemand::parser m_parser;
    ondemand::document m_document;
    const Progress& m_progress;
    const char* m_start = nullptr;
    std::size_t m_size = 0;
    bool m_cancelled = false;
    Checker m_check{m_document};
    QSet<QString> m_installed;
    // A file may name a million missing families: they are counted by their hashes
    // instead of kept. Two families with one hash would only make the count one less.
    std::vector<std::size_t> m_replacedHashes;
    ProjectContents m_contents;
    // Each font of the file's table as the index of a font made once per family and size.
    std::vector<std::uint32_t> m_fontOf;
    std::vector<Font> m_madeFonts;
    std::map<std::pair<QString, float>, std::uint32_t> m_madeIndex;
    qint64 m_glyphs = 0;
    qint64 m_tracePoints = 0;
    std::unordered_map<std::uint32_t, QBrush> m_brushes;
    std::unordered_map<std::string_view, QString> m_texts;
};

QString ProjectReader::Shared(std::string_view text)
{
    constexpr std::size_t kMaxShared = 4096;
    if (const auto found = m_texts.find(text); found != m_texts.end())
        return found->second;
    QString made = FromUtf8(text);
    if (m_texts.size() < kMaxShared)
        m_texts.emplace(text, made);
    return made;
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
    m_replacedHashes.push_back(qHash(family));
    QStringList& named = m_contents.replacedFamilies;
    if (named.size() < TProjectFile::kNamedFamilies && !named.contains(family))
        named << family;
    return m_contents.fallbackFamily;
}

Result<ProjectContents> ProjectReader::Read(QByteArray json)
{
    // The parser reads a little past the end of the text, in whole blocks.
    json.reserve(json.size() + simdjson::SIMDJSON_PADDING);
    m_check.SetStart(json.constData());
    m_start = json.constData();
    m_size = std::size_t(json.size());
    ondemand::object root;
    const simdjson::error_code error =
        m_parser.iterate(json.constData(), std::size_t(json.size()), std::size_t(json.capacity())).get(m_document);
    if (error)
        return Error{NotJson(error)};
    // Values are checked as they are read and the rest only skipped, so the end of
    // the document is found first: a file cut short or with more after it is refused.
    std::string_view whole;
    if (m_check.Take(m_document.raw_json(), whole) != Taken::Value)
        return Error{m_check.Refusal().value_or(Messages::tr("its %1 is not valid JSON.").arg(kJsonEntry))};
    if (const char* more = nullptr; !m_document.current_location().get(more))
        return Error{Messages::tr("its %1 is not valid JSON (more follows its end at byte %2).")
                         .arg(kJsonEntry)
                         .arg(more - json.constData())};
    m_document.rewind();
    if (const Taken taken = m_check.Take(m_document.get_object(), root); taken != Taken::Value)
        return Error{taken == Taken::Broken ? *m_check.Refusal()
                                            : Messages::tr("its %1 does not describe a Zandrel project.").arg(kJsonEntry)};
    std::string_view format;
    if (m_check.Take(root.find_field_unordered("format").get_string(), format) == Taken::Broken)
        return Error{*m_check.Refusal()};
    if (format != TProjectFile::kFormatName)
        return Error{Messages::tr("its %1 does not describe a Zandrel project.").arg(kJsonEntry)};
    qint64 version = 0;
    if (!m_check.Integer(root.find_field_unordered("version"), 1, INT32_MAX, Messages::tr("its version"), version))
        return Error{*m_check.Refusal()};
    if (version > TProjectFile::kVersion)
        return Error{Messages::tr("it was written by a newer Zandrel (project format version %1; this version "
                                  "reads up to version %2).")
                         .arg(version)
                         .arg(TProjectFile::kVersion)};

    const QStringList installed = InstalledFamilies();
    m_installed = QSet<QString>(installed.begin(), installed.end());
    m_contents.fallbackFamily = installed.value(0);
    ondemand::array pending;
    std::size_t pendingCount = 0;
    const bool read = ReadSettings(root.find_field_unordered("settings").get_object(), m_contents.settings) &&
                      ReadContinuation(root.find_field_unordered("continuation").get_object(),
                                       m_contents.continuation) &&
                      ReadView(root.find_field_unordered("view").get_object(), m_contents.view) &&
                      ReadFonts(root.find_field_unordered("fonts")) &&
                      ArrayOrEmpty(root.find_field_unordered("pending"), pending, pendingCount) &&
                      ReadStroke(pending, pendingCount, [] { return Messages::tr("the pending stroke"); },
                                 m_contents.pending) &&
                      ReadFinished(root.find_field_unordered("finished"));
    if (m_cancelled)
        return Cancelled();
    if (!read)
        return Error{*m_check.Refusal()};
    std::sort(m_replacedHashes.begin(), m_replacedHashes.end());
    m_contents.replacedCount =
        std::unique(m_replacedHashes.begin(), m_replacedHashes.end()) - m_replacedHashes.begin();
    return std::move(m_contents);
}

bool ProjectReader::Tell()
{
    const char* at = nullptr;
    if (m_document.current_location().get(at) != simdjson::SUCCESS || m_size == 0)
        return true;
    m_cancelled = !GoOn(m_progress, double(at - m_start) / double(m_size));
    return !m_cancelled;
}

bool ProjectReader::ReadSettings(simdjson::simdjson_result<ondemand::object> settings, TDrawingValues& values)
{
    qint64 size = 0;
    qint64 kerning = 0;
    std::uint32_t color = 0;
    std::size_t colorMode = 0;
    std::size_t sizeMode = 0;
    const bool read =
        m_check.Integer(settings.find_field_unordered("size"), kMinFontSize, kMaxFontSize,
                        Messages::tr("the settings' font size"), size) &&
        m_check.Integer(settings.find_field_unordered("kerning"), kMinKerning, kMaxKerning,
                        Messages::tr("the settings' kerning"), kerning) &&
        m_check.Color(settings.find_field_unordered("color"), Messages::tr("the settings' colour"), color) &&
        m_check.Name(settings.find_field_unordered("colorMode"), kColorModeNames, Messages::tr("the colour mode"),
                     colorMode) &&
        m_check.Name(settings.find_field_unordered("sizeMode"), kLineModeNames, Messages::tr("the size mode"),
                     sizeMode);
    // Files from before the stroke settings lack them: they open with the defaults.
    TStrokeStyle stroke;
    std::size_t spacingMode = stroke.spacingMode;
    qint64 tracking = stroke.tracking;
    qint64 smoothing = stroke.smoothing;
    const auto optional = [&settings](const char* key, const auto& check) {
        Json value = settings.find_field_unordered(key);
        return value.error() == simdjson::NO_SUCH_FIELD || check(std::move(value));
    };
    const bool readStroke =
        read &&
        optional("spacingMode",
                 [&](Json value) {
                     return m_check.Name(std::move(value), kSpacingModeNames, Messages::tr("the spacing mode"),
                                         spacingMode);
                 }) &&
        optional("tracking",
                 [&](Json value) {
                     return m_check.Integer(std::move(value), kMinTracking, kMaxTracking, Messages::tr("the tracking"),
                                            tracking);
                 }) &&
        optional("smoothing",
                 [&](Json value) {
                     return m_check.Integer(std::move(value), kMinSmoothing, kMaxSmoothing,
                                            Messages::tr("the smoothing"), smoothing);
                 }) &&
        optional("repeatText",
                 [&](Json value) {
                     return m_check.Boolean(std::move(value), Messages::tr("\"Repeat text\""), stroke.repeatText);
                 }) &&
        optional("dynamics", [&](Json value) { return ReadDynamics(std::move(value), stroke.dynamics); });
    stroke.spacingMode = static_cast<EnumSpacingMode>(spacingMode);
    stroke.tracking = static_cast<std::int32_t>(tracking);
    stroke.smoothing = static_cast<std::int32_t>(smoothing);
    QString family;
    if (!readStroke || !m_check.Text(settings.find_field_unordered("family"), family))
        return false;
    if (family.isEmpty())
        return m_check.Refuse(Messages::tr("the settings have no font family."));
    values = TDrawingValues{InstalledOrFallback(family),
                            static_cast<std::int32_t>(size),
                            QColor::fromRgba(color),
                            static_cast<std::int32_t>(kerning),
                            static_cast<EnumColorMode>(colorMode),
                            static_cast<EnumLineMode>(sizeMode),
                            stroke};
    return true;
}

namespace {

// Calls |check| on the object's value of the key, unless the object has none: a missing value keeps its default.
template <typename Check>
bool Optional(simdjson::simdjson_result<ondemand::object>& object, const char* key, const Check& check)
{
    Json value = object.find_field_unordered(key);
    return value.error() == simdjson::NO_SUCH_FIELD || check(std::move(value));
}

} // namespace

bool ProjectReader::ReadDynamics(Json value, TDynamics& dynamics)
{
    const auto integer = [this](const std::string_view name, std::int32_t min, std::int32_t max, std::int32_t& out) {
        return [=, this, &out](Json element) {
            qint64 number = 0;
            if (!m_check.Integer(std::move(element), min, max,
                                 [name] { return Messages::tr("the dynamics' %1").arg(QLatin1String(name)); },
                                 number))
                return false;
            out = static_cast<std::int32_t>(number);
            return true;
        };
    };
    simdjson::simdjson_result<ondemand::object> object = value.get_object();
    bool read = true;
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        TDynamics::Response& response = dynamics.*field.response;
        read = read && Optional(object, field.name.data(), [&](Json element) {
                   simdjson::simdjson_result<ondemand::object> inner = element.get_object();
                   std::size_t source = response.source;
                   const bool innerRead =
                       Optional(inner, kResponseSourceKey,
                                [&](Json name) {
                                    return m_check.Name(std::move(name), kPenSourceNames,
                                                        Messages::tr("the dynamics' %1 source")
                                                            .arg(QLatin1String(field.name)),
                                                        source);
                                }) &&
                       Optional(inner, kResponseMinimumKey, integer(field.name, field.min, field.max, response.minimum)) &&
                       Optional(inner, kResponseMaximumKey, integer(field.name, field.min, field.max, response.maximum)) &&
                       Optional(inner, kResponseCurveKey, integer(field.name, kMinCurve, kMaxCurve, response.curve));
                   response.source = static_cast<EnumPenSource>(source);
                   return innerRead;
               });
    }
    for (const TDynamicsField& field : kDynamicsJitters)
        read = read && Optional(object, field.name.data(), integer(field.name, field.min, field.max, dynamics.*field.value));
    return read;
}

bool ProjectReader::ReadContinuation(simdjson::simdjson_result<ondemand::object> object,
                                     TProject::Continuation& continuation)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t color = 0;
    float spacing = 0.0f;
    float sizeFactor = 0.0f;
    qint64 seed = 0;
    const bool read =
        m_check.Coordinate(object.find_field_unordered("x"), Messages::tr("the stroke's last point"), x) &&
        m_check.Coordinate(object.find_field_unordered("y"), Messages::tr("the stroke's last point"), y) &&
        m_check.Color(object.find_field_unordered("color"), Messages::tr("the gradient's colour"), color) &&
        m_check.Real(object.find_field_unordered("spacing"), 0.0, kMaxGlyphSize, Messages::tr("the spacing"),
                     spacing) &&
        m_check.Real(object.find_field_unordered("sizeFactor"), 0.0, 1e30, Messages::tr("the size factor"),
                     sizeFactor) &&
        Optional(object, "seed", [&](Json value) {
            return m_check.Integer(std::move(value), 0, UINT32_MAX, Messages::tr("the stroke's seed"), seed);
        });
    continuation = TProject::Continuation{QPoint(x, y), static_cast<std::int32_t>(color), spacing, sizeFactor,
                                          static_cast<std::uint32_t>(seed)};
    return read;
}

bool ProjectReader::ReadView(simdjson::simdjson_result<ondemand::object> object, TView& view)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    double zoom = 0.0;
    const bool read =
        m_check.Coordinate(object.find_field_unordered("x"), Messages::tr("the view's offset"), x) &&
        m_check.Coordinate(object.find_field_unordered("y"), Messages::tr("the view's offset"), y) &&
        m_check.Real(object.find_field_unordered("zoom"), TView::kMinZoom - 1e-9, TView::kMaxZoom,
                     Messages::tr("the zoom"), zoom);
    view = TView(QPoint(x, y), zoom);
    return read;
}

bool ProjectReader::ArrayOrEmpty(Json value, ondemand::array& array, std::size_t& count)
{
    count = 0;
    switch (m_check.Take(value.get_array(), array)) {
    case Taken::Broken:
        return false;
    case Taken::Wrong:
        return true;
    case Taken::Value:
        return m_check.Take(array.count_elements(), count) != Taken::Broken;
    }
    return false;
}

bool ProjectReader::ReadFonts(Json value)
{
    ondemand::array fonts;
    std::size_t count = 0;
    if (!ArrayOrEmpty(std::move(value), fonts, count))
        return false;
    if (count > std::size_t(kMaxProjectGlyphs))
        return m_check.Refuse(Messages::tr("it lists %1 fonts, more than it can have glyphs.").arg(count));
    if (count == 0)
        return true;
    m_fontOf.reserve(count);
    m_replacedHashes.reserve(count + 1);
    qsizetype i = 0;
    for (Json font : fonts) {
        ++i;
        QString family;
        float size = 0.0f;
        const bool read = m_check.Elements(std::move(font), 2, [&](std::size_t k, Json element) {
            if (k == 0) {
                if (!m_check.Text(std::move(element), family))
                    return false;
                return !family.isEmpty() || m_check.Refuse(Messages::tr("font %1 has no family.").arg(i));
            }
            return m_check.Real(std::move(element), 0.0, kMaxGlyphSize,
                                [i] { return Messages::tr("the size of font %1 (points)").arg(i); }, size);
        });
        if (!read)
            return false;
        // Fonts that come out alike, such as missing families drawn in the fallback, are made once.
        std::pair<QString, float> key(InstalledOrFallback(family), size);
        auto [made, added] = m_madeIndex.try_emplace(std::move(key), std::uint32_t(m_madeFonts.size()));
        if (added)
            m_madeFonts.emplace_back(made->first.first, made->first.second);
        m_fontOf.push_back(made->second);
    }
    return !m_check.Refusal();
}

bool ProjectReader::ReadFinished(Json value)
{
    ondemand::array finished;
    std::size_t count = 0;
    if (!ArrayOrEmpty(std::move(value), finished, count))
        return false;
    if (count > std::size_t(kMaxFinishedStrokes))
        return m_check.Refuse(Messages::tr("it holds %1 finished strokes, more than the %2 a project can have.")
                                  .arg(count)
                                  .arg(kMaxFinishedStrokes));
    if (count == 0)
        return true;
    qsizetype i = 0;
    for (Json element : finished) {
        ++i;
        if (!Tell())
            return false;
        ondemand::array glyphs;
        std::size_t glyphCount = 0;
        Stroke stroke;
        if (!ArrayOrEmpty(std::move(element), glyphs, glyphCount) ||
            !ReadStroke(glyphs, glyphCount, [i] { return Messages::tr("finished stroke %1").arg(i); }, stroke))
            return false;
        // A finished stroke without glyphs shows nothing and is not kept.
        if (!stroke.empty())
            m_contents.finished.push_back(std::move(stroke));
    }
    return !m_check.Refusal();
}

template <typename Where>
bool ProjectReader::ReadStroke(ondemand::array& glyphs, std::size_t count, const Where& where, Stroke& stroke)
{
    if (count == 0)
        return true;
    m_glyphs += qint64(count);
    if (m_glyphs > kMaxProjectGlyphs)
        return m_check.Refuse(
            Messages::tr("it holds more than the %1 glyphs a project can have.").arg(kMaxProjectGlyphs));
    stroke.reserve(count);
    qsizetype i = 0;
    for (Json glyph : glyphs) {
        // Within a long stroke too, so that the progress is told at bounded intervals.
        constexpr qsizetype kGlyphsBetweenReports = 4096;
        if (++i % kGlyphsBetweenReports == 0 && !Tell())
            return false;
        const auto what = [i, &where] { return Messages::tr("glyph %1 of %2").arg(i).arg(where()); };
        const auto anchor = [&what] { return Messages::tr("the anchor of %1").arg(what()); };
        QString text;
        std::int32_t x = 0;
        std::int32_t y = 0;
        float angle = 0.0f;
        qint64 font = 0;
        std::uint32_t color = 0;
        float turn = 0.0f;
        std::int32_t shift[2] = {0, 0};
        TPenTrace trace;
        // A glyph that the dynamics moved or turned, or that a pen laid, has three
        // more values, and then the pen's trace; others end with their colour.
        const bool read = m_check.Elements(std::move(glyph), 10, [&](std::size_t k, Json value) {
            if (k > 5 && value.error() == simdjson::INDEX_OUT_OF_BOUNDS)
                return true;
            switch (k) {
            case 0: {
                std::string_view utf8;
                const Taken taken = m_check.Take(value.get_string(), utf8);
                if (taken == Taken::Value)
                    text = Shared(utf8);
                if (taken == Taken::Broken)
                    return false;
                if (text.isEmpty() || text.size() > kMaxGlyphText)
                    return m_check.Refuse(Messages::tr("%1 has no text or a text longer than %2 characters.")
                                              .arg(what())
                                              .arg(kMaxGlyphText));
                return true;
            }
            case 1:
                return m_check.Coordinate(std::move(value), anchor, x);
            case 2:
                return m_check.Coordinate(std::move(value), anchor, y);
            case 3:
                return m_check.Finite(
                    std::move(value), [&what] { return Messages::tr("the angle of %1").arg(what()); }, angle);
            case 4:
                return m_check.Integer(std::move(value), 0, qint64(m_fontOf.size()) - 1,
                                       [&what] { return Messages::tr("the font of %1").arg(what()); }, font);
            case 5:
                return m_check.Color(std::move(value),
                                     [&what] { return Messages::tr("the colour of %1").arg(what()); }, color);
            case 6:
                return m_check.Finite(
                    std::move(value), [&what] { return Messages::tr("the turn of %1").arg(what()); }, turn);
            case 7:
            case 8:
                return m_check.Coordinate(std::move(value),
                                          [&what] { return Messages::tr("the shift of %1").arg(what()); },
                                          shift[k - 7]);
            default:
                return ReadTrace(std::move(value), [&what] { return Messages::tr("the pen's trace of %1").arg(what()); },
                                 trace);
            }
        });
        if (!read)
            return false;
        stroke.emplace_back(text, x, y, angle, BrushOf(color), m_madeFonts[m_fontOf[std::size_t(font)]]);
        stroke.back().KeepVariation(turn, QPoint(shift[0], shift[1]));
        stroke.back().SetTrace(std::move(trace));
    }
    return !m_check.Refusal();
}

template <typename What>
bool ProjectReader::ReadTrace(Json value, const What& what, TPenTrace& trace)
{
    using Point = TPenTracePoint;
    ondemand::array numbers;
    std::size_t count = 0;
    if (m_check.Take(value.get_array(), numbers) != Taken::Value ||
        m_check.Take(numbers.count_elements(), count) != Taken::Value || count % 6 != 0)
        return m_check.Refusal() ? false
                                 : m_check.Refuse(Messages::tr("%1 is not a list of six numbers a point.").arg(what()));
    m_tracePoints += qint64(count / 6);
    if (m_tracePoints > kMaxTracePoints)
        return m_check.Refuse(Messages::tr("it holds more than the %1 points of pen traces a project can have.")
                                  .arg(kMaxTracePoints));
    // Each part of a point and its range.
    static constexpr std::array<std::pair<qint64, qint64>, 6> kRanges = {{
        {-kMaxTraceCoordinate, kMaxTraceCoordinate},
        {-kMaxTraceCoordinate, kMaxTraceCoordinate},
        {0, INT32_MAX},
        {0, Point::kPressureUnits},
        {-Point::kMaxTilt, Point::kMaxTilt},
        {-Point::kMaxTilt, Point::kMaxTilt},
    }};
    trace.resize(count / 6);
    std::size_t i = 0;
    for (Json number : numbers) {
        qint64 read = 0;
        if (!m_check.Integer(std::move(number), kRanges[i % 6].first, kRanges[i % 6].second, what, read))
            return false;
        Point& point = trace[i / 6];
        switch (i % 6) {
        case 0: point.x = std::int32_t(read); break;
        case 1: point.y = std::int32_t(read); break;
        case 2: point.time = std::int32_t(read); break;
        case 3: point.pressure = std::int16_t(read); break;
        case 4: point.tiltX = std::int16_t(read); break;
        default: point.tiltY = std::int16_t(read); break;
        }
        ++i;
    }
    return true;
}

} // namespace

Result<ProjectContents> ReadProjectJson(QByteArray json, const Progress& progress)
{
    return ProjectReader(progress).Read(std::move(json));
}

} // namespace Zandrel
