// Conversions of typed inputs.
#include "pages/input_text.h"

#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"

namespace orvanta::pages {
namespace {

link::Result<std::uint8_t> oneByte(const std::string& text, const std::string& field) {
    auto value = link::toolkitInt(text);
    if (!value)
        return link::Error{value.error()};
    if (*value < 0 || *value > 255) {
        return link::Error{field + "的值 " + std::to_string(*value) + " 超出范围：允许 0 到 255"};
    }
    return static_cast<std::uint8_t>(*value);
}

}  // namespace

link::Result<bool> flagInput(const Inputs& inputs, const std::string& name) {
    const std::string text = inputText(inputs, name);
    for (const char* on : {"1", "on", "true", "yes"}) {
        if (text == on)
            return true;
    }
    for (const char* off : {"0", "off", "false", "no", ""}) {
        if (text == off)
            return false;
    }
    return link::Error{name + "：“" + text + "”不是开关值（1 或 0）"};
}

link::Result<std::uint8_t> decimalByte(const std::string& text, const std::string& field) {
    return oneByte(text, field);
}

link::Result<std::string> hexField(const std::string& text, const std::string& field,
                                   std::size_t bytes) {
    std::string digits = link::hexDigits(text);
    if (digits.size() % 2 != 0)
        return link::Error{field + "：" + link::oddDigitsText()};
    const std::size_t held = digits.size() / 2;
    if (bytes > 0 && held != bytes) {
        return link::Error{field + "：需要 " + std::to_string(bytes) + " 个字节，输入的是 " +
                           std::to_string(held) + " 个字节，未发送"};
    }
    return digits;
}

link::Result<std::uint8_t> hexByte(const std::string& text, const std::string& field) {
    return oneByte("$" + text, field);
}

link::Result<std::string> hexInputs(const std::vector<HexInput>& fields, const Inputs& inputs) {
    std::string digits;
    for (const HexInput& f : fields) {
        auto field = hexField(inputText(inputs, f.name),
                              std::string(f.label) + "（" + f.control + "）", f.bytes);
        if (!field)
            return link::Error{field.error()};
        digits += *field;
    }
    return digits;
}

std::vector<Input> catalogueInputs(const std::vector<HexInput>& fields) {
    std::vector<Input> inputs;
    for (const HexInput& f : fields)
        inputs.push_back({f.name, f.fallback, f.help, f.control});
    return inputs;
}

}  // namespace orvanta::pages
