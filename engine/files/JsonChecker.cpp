// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/JsonChecker.h"

#include <charconv>
#include <new>
#include <system_error>

namespace Zandrel::ProjectJson {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting this bit turns 'A' to 'F' into 'a' to 'f', so one range covers both cases.
    const char lower = char(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

} // namespace

QString Explained(simdjson::error_code error)
{
    QString text = QString::fromLatin1(simdjson::error_message(error)).trimmed();
    // The text is set inside brackets in a sentence that has its own full stop.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString NotJson(simdjson::error_code error)
{
    if (error == simdjson::MEMALLOC)
        throw std::bad_alloc();
    return Messages::tr("its %1 is not valid JSON (%2).").arg(kJsonEntry, Explained(error));
}

bool JsonChecker::Refuse(const QString& reason)
{
    // The first refusal stands; later ones are mostly its consequences.
    if (m_refusal)
        return false;
    if (m_context.isEmpty()) {
        m_refusal = reason;
        return false;
    }
    // The full stop moves behind the context: "It is wrong." becomes "It is wrong (in the
    // stroke)."
    QString said = reason;
    if (said.endsWith(QLatin1Char('.')))
        said.chop(1);
    m_refusal = Messages::tr("%1 (in %2).").arg(said, m_context);
    return false;
}

void JsonChecker::Broken(simdjson::error_code error)
{
    const char* at = nullptr;
    if (error == simdjson::MEMALLOC)
        throw std::bad_alloc();
    // The byte is told only if the parser still has a position and the start was set; otherwise
    // the refusal goes without it.
    if (!m_document.current_location().get(at) && m_start && at > m_start)
        Refuse(Messages::tr("its %1 is not valid JSON (%2 at byte %3).")
                   .arg(kJsonEntry, Explained(error))
                   .arg(at - m_start));
    else
        Refuse(NotJson(error));
}

bool JsonChecker::ParseColor(std::string_view text, std::uint32_t& out)
{
    bool ok = text.size() == 9 && text.front() == '#';
    out = 0;
    for (std::size_t i = 1; ok && i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        ok = digit >= 0;
        // A bad digit leaves a meaningless number here, so the result counts only when true is
        // returned.
        out = out << 4 | std::uint32_t(digit);
    }
    return ok;
}

Taken JsonChecker::Number(Json value, float& out)
{
    std::string_view text;
    // Taken before get_double, which uses the value up.
    const bool raw = !value.raw_json_token().get(text);
    double number = 0.0;
    const Taken taken = Take(value.get_double(), number);
    if (taken != Taken::Value)
        return taken;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), out);
    // Out of range means too large or too small, and from_chars then leaves the result unset; the
    // double tells which: 1e-50 becomes 0, 1e39 infinite.
    if (!raw || read.ec == std::errc::invalid_argument)
        out = float(number);
    else if (read.ec == std::errc::result_out_of_range)
        out = std::abs(number) < 1.0 ? 0.0f : float(number);
    return taken;
}

} // namespace Zandrel::ProjectJson
