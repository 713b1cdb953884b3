// What a card operation gives back: its value, or the failure code the reader answers with.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace orvanta::sim {

// A refused operation's failure code (sim/reply.h), or nothing when the card did it.
using Refusal = std::optional<std::uint8_t>;

template <class T>
class [[nodiscard]] CardResult {
public:
    CardResult(T value) : v_(std::move(value)) {}
    static CardResult refused(std::uint8_t failureCode) { return CardResult(Code{failureCode}); }

    bool ok() const { return std::holds_alternative<T>(v_); }
    const T& value() const { return std::get<T>(v_); }
    // The failure code; meaningful only when !ok().
    std::uint8_t code() const { return ok() ? 0 : std::get<Code>(v_).value; }

private:
    struct Code {
        std::uint8_t value;
    };
    explicit CardResult(Code c) : v_(c) {}
    std::variant<T, Code> v_;
};

}  // namespace orvanta::sim
