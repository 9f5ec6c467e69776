// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace fernvale {

// What went wrong, for the callers that report it and the tests that check it.
enum class ErrorCode {
    FileNotFound,
    ReadFailed,
    WriteFailed,
    TooLarge,
    Malformed,
    OutOfRange,
    Refused,
    NotFound,
    Unavailable,
    WrongPassword,
};

struct Error {
    ErrorCode code{ErrorCode::Malformed};
    std::string detail;
    int line{0}; // 1-based line of a text file, 0 when not tied to a line

    friend bool operator==(const Error&, const Error&) = default;
};

inline Error makeError(ErrorCode code, std::string detail, int line = 0) {
    return Error{code, std::move(detail), line};
}

// A value or an Error, shaped like std::expected (which this compiler lacks).
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & {
        assert(hasValue());
        return std::get<0>(m_state);
    }
    const T& value() const& {
        assert(hasValue());
        return std::get<0>(m_state);
    }
    T&& value() && {
        assert(hasValue());
        return std::get<0>(std::move(m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const {
        assert(!hasValue());
        return std::get<1>(m_state);
    }

private:
    std::variant<T, Error> m_state;
};

struct Ok {};
using Status = Result<Ok>;

} // namespace fernvale
