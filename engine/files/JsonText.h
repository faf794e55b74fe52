// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>

namespace Zandrel {

// JSON written as it goes, without a document tree in memory: numbers in the
// shortest form that reads back to the very value of their own type, so that a
// single-precision 0.1 is written as 0.1 and not as the double it widens to.
class JsonText {
public:
    void OpenArray() { Open('['); }
    void CloseArray() { Close(']'); }
    void OpenObject() { Open('{'); }
    void CloseObject() { Close('}'); }
    // The key of the object's next value.
    void Key(std::string_view name);
    void Text(const QString& text);
    void Text(std::string_view ascii);
    void Integer(std::int64_t number);
    // A number that is not finite has no JSON form: it is written as null.
    void Number(float number);
    void Number(double number);
    void Boolean(bool value);
    qsizetype Size() const { return m_text.size(); }
    QByteArray Take() { return std::move(m_text); }

private:
    void Open(char bracket);
    void Close(char bracket);
    // Before each value of an array or an object: a comma after the one before.
    void Next();
    void Escaped(std::string_view utf8);
    template <typename Real>
    void Shortest(Real number);

    QByteArray m_text;
    bool m_first = true;
};

} // namespace Zandrel
