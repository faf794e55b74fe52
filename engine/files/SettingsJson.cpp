// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/SettingsJson.h"

#include "engine/core/DrawingLimits.h"
#include "engine/core/Enums.h"

#include <array>
#include <string_view>

namespace Zandrel {

// Turns drawing values into a JSON object and reads them back, each field under a fixed key and
// each enumeration as a name from a table instead of its number. The dynamics form a nested object
// whose keys come from the tables kDynamicsResponses and kDynamicsJitters, which the writer and
// the reader both walk, so an entry added there is written and read alike. The reader takes the
// required fields first, then the stroke settings that may be absent, and passes the result out
// only once everything has been accepted.
void WriteColor(JsonText& json, std::uint32_t argb)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Nine characters with no terminating zero, so the text has to be handed on with its length.
    std::array<char, 9> text;
    text[0] = '#';
    // The lowest four bits go to the last place and the highest to the place after the '#':
    // 0xff102030 becomes "#ff102030", alpha first, with leading zeros kept.
    for (std::size_t i = 0; i < 8; ++i)
        text[8 - i] = kHex[(argb >> (4 * i)) & 0xf];
    json.Text(std::string_view(text.data(), text.size()));
}

namespace {

// Each response becomes an object of source, minimum, maximum and curve, while a jitter is a bare
// integer beside them. The tables hold member pointers, so this code names no single response or
// jitter.
void WriteDynamics(JsonText& json, const TDynamics& dynamics)
{
    json.OpenObject();
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        const TDynamics::Response& response = dynamics.*field.response;
        json.Key(field.name);
        json.OpenObject();
        json.Key(kResponseSourceKey);
        // The source's number is its index in kPenSourceNames, and the reader casts the index it
        // finds back to the enumeration. The table therefore has to stay in the order of the
        // enumerators.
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

} // namespace

// The keys are the file's format: renaming one here without SettingsReader::Read makes a required
// field missing there, or lets an optional one silently fall back to its default.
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
    // The member is lineMode but its key is "sizeMode", and the reader looks for that same key.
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

namespace ProjectJson {

// Fills |values| only at the very end, so a refusal leaves the caller's values as they were. The
// checks are chained with &&, so the first one that fails stops the reading.
bool SettingsReader::Read(JsonObject settings, TDrawingValues& values)
{
    // The checks deliver wide integers and table indices. They are narrowed to the fields' own
    // types further down, where the ranges have already been checked for every value that gets
    // used.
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
    // These start from the defaults of TStrokeStyle, so a key that is absent leaves the default in
    // place when they are copied back below.
    std::size_t spacingMode = stroke.spacingMode;
    qint64 tracking = stroke.tracking;
    qint64 smoothing = stroke.smoothing;
    const bool readStroke =
        read &&
        Optional(settings, "spacingMode",
                 [&](Json value) {
                     return m_check.Name(std::move(value), kSpacingModeNames, Messages::tr("the spacing mode"),
                                         spacingMode);
                 }) &&
        Optional(settings, "tracking",
                 [&](Json value) {
                     return m_check.Integer(std::move(value), kMinTracking, kMaxTracking, Messages::tr("the tracking"),
                                            tracking);
                 }) &&
        Optional(settings, "smoothing",
                 [&](Json value) {
                     return m_check.Integer(std::move(value), kMinSmoothing, kMaxSmoothing,
                                            Messages::tr("the smoothing"), smoothing);
                 }) &&
        Optional(settings, "repeatText",
                 [&](Json value) {
                     return m_check.Boolean(std::move(value), Messages::tr("\"Repeat text\""), stroke.repeatText);
                 }) &&
        Optional(settings, "dynamics", [&](Json value) { return ReadDynamics(std::move(value), stroke.dynamics); });
    // Copied back even after a failed read, which does no harm: |stroke| is local and is dropped
    // by the return below.
    stroke.spacingMode = static_cast<EnumSpacingMode>(spacingMode);
    stroke.tracking = static_cast<std::int32_t>(tracking);
    stroke.smoothing = static_cast<std::int32_t>(smoothing);
    QString family;
    // The family is written first but looked up last, which the unordered lookup allows.
    if (!readStroke || !m_check.Text(settings.find_field_unordered("family"), family))
        return false;
    // An empty name is refused before m_family is asked for the family to draw with.
    if (family.isEmpty())
        return m_check.Refuse(Messages::tr("the settings have no font family."));
    values = TDrawingValues{m_family(family),
                            static_cast<std::int32_t>(size),
                            QColor::fromRgba(color),
                            static_cast<std::int32_t>(kerning),
                            static_cast<EnumColorMode>(colorMode),
                            static_cast<EnumLineMode>(sizeMode),
                            stroke};
    return true;
}

// Writes straight into |dynamics|, so a failed read can leave it partly changed. Read passes its
// local stroke for that reason and drops it on failure.
bool SettingsReader::ReadDynamics(Json value, TDynamics& dynamics)
{
    // Makes the reader of one integer field. Name and range are copied into it, while |out| stays
    // a reference to the caller's field and is written only after the check has passed.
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
    JsonObject object = value.get_object();
    bool read = true;
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        TDynamics::Response& response = dynamics.*field.response;
        // Once one field has failed, |read| keeps the later ones from being looked up.
        read = read && Optional(object, field.name.data(), [&](Json element) {
                   JsonObject inner = element.get_object();
                   // Starts from the source already there, so a response without that key keeps
                   // it.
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
    // A jitter has no inner object, so the same integer reader is applied to the value itself.
    for (const TDynamicsField& field : kDynamicsJitters)
        read = read && Optional(object, field.name.data(), integer(field.name, field.min, field.max, dynamics.*field.value));
    return read;
}

} // namespace ProjectJson

} // namespace Zandrel
