// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/JsonText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Zandrel {

// Writes JSON value by value into one buffer and hands it to the callback in pieces. Each key and
// value goes through Next, which passes on a full buffer and then places the comma; m_first holds
// that comma back after an opening bracket or a key. The caller must balance the brackets and call
// Finish last.
void JsonText::Open(char bracket)
{
    Next();
    m_text.append(bracket);
    m_first = true;
}

void JsonText::Close(char bracket)
{
    m_text.append(bracket);
    // A closed array or object is itself a value, so whatever follows it needs a comma.
    m_first = false;
}

void JsonText::PassOn()
{
    // The view points into m_text, which is emptied next: the callback has to use or copy the
    // bytes before it returns.
    m_pass(m_text);
    // Cleared keeping its capacity, which the next piece fills again.
    m_text.resize(0);
}

void JsonText::Finish()
{
    if (!m_text.isEmpty())
        PassOn();
}

void JsonText::Next()
{
    if (m_text.size() >= kPieceBytes)
        PassOn();
    if (!m_first)
        m_text.append(',');
    m_first = false;
}

void JsonText::Key(std::string_view name)
{
    Next();
    Escaped(name);
    m_text.append(':');
    m_first = true;
}

void JsonText::Text(const QString& text)
{
    Next();
    const QByteArray utf8 = text.toUtf8();
    Escaped(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void JsonText::Text(std::string_view ascii)
{
    Next();
    Escaped(ascii);
}

void JsonText::Escaped(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    m_text.append('"');
    for (const char c : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xc3 is negative and would pass for a control
        // character below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            m_text.append('\\').append(c);
        } else if (byte < 0x20) {
            m_text.append("\\u00").append(kHex[byte >> 4]).append(kHex[byte & 0xf]);
        } else {
            m_text.append(c);
        }
    }
    m_text.append('"');
}

void JsonText::Integer(std::int64_t number)
{
    Next();
    std::array<char, 24> digits;
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    m_text.append(digits.data(), qsizetype(written.ptr - digits.data()));
}

template <typename Real>
void JsonText::Shortest(Real number)
{
    Next();
    if (!std::isfinite(number)) {
        m_text.append("null");
        return;
    }
    // The shortest form of a double takes at most 24 characters, as -2.2250738585072014e-308 does,
    // so to_chars has room.
    std::array<char, 32> digits;
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    m_text.append(digits.data(), qsizetype(written.ptr - digits.data()));
}

void JsonText::Number(float number)
{
    Shortest(number);
}

void JsonText::Number(double number)
{
    Shortest(number);
}

void JsonText::Boolean(bool value)
{
    Next();
    m_text.append(value ? "true" : "false");
}

} // namespace Zandrel
