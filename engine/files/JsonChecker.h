// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/ProjectLimits.h"
#include "engine/files/TProjectFile.h"

#include <QCoreApplication>
#include <QString>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Zandrel::ProjectJson {

namespace ondemand = simdjson::ondemand;
using Json = simdjson::simdjson_result<ondemand::value>;
using JsonObject = simdjson::simdjson_result<ondemand::object>;

// The sentences the user reads, translatable with the rest of the project file's.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TProjectFile)
};

inline const QString kJsonEntry = QLatin1String(TProjectFile::kJsonEntryName);

inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Why the text is no JSON, with the parser's own words. Throws std::bad_alloc when
// the parser ran out of memory, which is told as it is wherever it happens.
QString NotJson(simdjson::error_code error);
// The parser's own words for what is wrong, in English only.
QString Explained(simdjson::error_code error);

enum class Taken { Value, Wrong, Broken };

// Calls |check| on the object's value of the key, unless the object has none: a missing value keeps its default.
template <typename Check>
bool Optional(JsonObject& object, const char* key, const Check& check)
{
    Json value = object.find_field_unordered(key);
    return value.error() == simdjson::NO_SUCH_FIELD || check(std::move(value));
}

// Reads values out of the JSON, noting the first that is missing, out of range or not JSON at all.
class JsonChecker {
public:
    explicit JsonChecker(ondemand::document& document) : m_document(document) {}

    const std::optional<QString>& Refusal() const { return m_refusal; }
    bool Refuse(const QString& reason);
    // An array that shows more elements on the way through than it counted first,
    // as a damaged text can: refused rather than read past what was made for them.
    bool CountedFewer() { return Refuse(NotJson(simdjson::TAPE_ERROR)); }
    // Where the values read until the next call are, for a refusal that names them
    // as they are named elsewhere (a stroke's drawing values as the settings); empty for none.
    void SetContext(QString context) { m_context = std::move(context); }

    template <typename T>
    Taken Take(simdjson::simdjson_result<T>&& result, T& out)
    {
        const simdjson::error_code error = std::move(result).get(out);
        if (!error)
            return Taken::Value;
        if (IsWrongValue(error))
            return Taken::Wrong;
        Broken(error);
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
    // A whole number written as one, read exactly whatever its size, from |min| to |max|.
    template <typename What>
    bool Integer64(Json value, std::int64_t min, std::int64_t max, const What& what, std::int64_t& out)
    {
        const Taken taken = Take(value.get_int64(), out);
        if (taken == Taken::Broken)
            return false;
        if (taken == Taken::Wrong || out < min || out > max)
            return Refuse(Messages::tr("%1 is not a whole number from %2 to %3.").arg(Said(what)).arg(min).arg(max));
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
    // A finite number from |min| to |max|, both included.
    template <typename What>
    bool Within(Json value, double min, double max, const What& what, double& out)
    {
        out = 0;
        const Taken taken = Number(std::move(value), out);
        if (taken == Taken::Broken)
            return false;
        if (taken == Taken::Wrong || !std::isfinite(out) || out < min || out > max)
            return Refuse(Messages::tr("%1 is not a number from %2 to %3.").arg(Said(what)).arg(min).arg(max));
        return true;
    }
    template <typename What, typename Kept>
    bool Finite(Json value, const What& what, Kept& out)
    {
        out = 0;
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
        if (taken != Taken::Value || !ParseColor(text, out))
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
    // An array that is missing or no array reads as empty, as the first files had it.
    bool ArrayOrEmpty(Json value, ondemand::array& array, std::size_t& count)
    {
        count = 0;
        switch (Take(value.get_array(), array)) {
        case Taken::Broken:
            return false;
        case Taken::Wrong:
            return true;
        case Taken::Value:
            return Take(array.count_elements(), count) != Taken::Broken;
        }
        return false;
    }

private:
    // Whether a value could not be read because it is missing or of another kind, as
    // opposed to text around it that is no JSON.
    static bool IsWrongValue(simdjson::error_code error)
    {
        return error == simdjson::INCORRECT_TYPE || error == simdjson::NO_SUCH_FIELD ||
               error == simdjson::INDEX_OUT_OF_BOUNDS;
    }
    // Notes where the text stopped being JSON.
    void Broken(simdjson::error_code error);
    static bool ParseColor(std::string_view text, std::uint32_t& out);
    Taken Number(Json value, double& out) { return Take(value.get_double(), out); }
    // Read from its text as a single-precision number: through a double it could be
    // rounded twice and come out one step off the number written. A number beyond
    // the range of floats reads as infinite.
    Taken Number(Json value, float& out);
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
    QString m_context;
};

} // namespace Zandrel::ProjectJson
