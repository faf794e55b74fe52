// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace Zandrel {

// An error with a sentence the user can read; only the application shell shows it.
struct Error {
    QString message;
    // The input is not what the operation works on at all, such as a file that is
    // no image: not a failure the user is told about.
    bool notApplicable = false;
    // The user stopped the work and nothing was changed: no failure either.
    bool cancelled = false;
};

// Either a value or the reason there is none.
template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool IsOk() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return IsOk(); }

    T& Value() { return std::get<T>(m_state); }
    const T& Value() const { return std::get<T>(m_state); }
    T TakeValue() { return std::move(std::get<T>(m_state)); }
    const QString& ErrorMessage() const { return GetError().message; }
    const Error& GetError() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Success or the reason of a failure, for operations that return nothing.
class Status {
public:
    Status() = default;
    Status(Error error) : m_error(std::move(error)) {}

    bool IsOk() const { return !m_error.has_value(); }
    explicit operator bool() const { return IsOk(); }
    const QString& ErrorMessage() const { return m_error->message; }
    const Error& GetError() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

} // namespace Zandrel
