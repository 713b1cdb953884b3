// A value or an error with a message that is never empty; used wherever a step can fail.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace orvanta::link {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {
        assert(!std::get<Error>(v_).message.empty());
        if (std::get<Error>(v_).message.empty())
            std::get<Error>(v_).message = "error";
    }

    bool ok() const { return std::holds_alternative<T>(v_); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(v_); }
    T& value() & { return std::get<T>(v_); }
    T&& value() && { return std::get<T>(std::move(v_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // The error's message; empty when the result holds a value.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<Error>(v_).message;
    }

private:
    std::variant<T, Error> v_;
};

}  // namespace orvanta::link
