// Conversions of typed inputs.
#include "pages/input_text.h"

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

link::Result<std::uint8_t> hexByte(const std::string& text, const std::string& field) {
    return oneByte("$" + text, field);
}

}  // namespace orvanta::pages
