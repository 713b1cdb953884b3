// GB2312 conversion through ICU's converter.
#include "link/codec/gb2312.h"
#include "texts/texts.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>

namespace orvanta::link {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A fresh converter per call: converters keep state and are not thread-safe; texts are short.
Converter openGb2312() {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open("GB2312", &status));
    if (U_FAILURE(status))
        return nullptr;
    return c;
}

std::u16string utf16(std::string_view utf8, bool& valid) {
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                  utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    valid = U_SUCCESS(status);
    out.resize(valid ? static_cast<std::size_t>(length) : 0);
    return out;
}

// Encodes UTF-16 text; false when a character has no GB2312 form.
bool encode(UConverter* conv, const std::u16string& text, Bytes& out) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(conv);
    ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    out.assign(text.size() * 2 + 8, 0);
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(
        conv, reinterpret_cast<char*>(out.data()), static_cast<int32_t>(out.size()),
        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
    return U_SUCCESS(status);
}

}  // namespace

Result<Bytes> toGb2312(std::string_view utf8) {
    bool valid = false;
    const std::u16string text = utf16(utf8, valid);
    if (!valid)
        return Error{text::say("link.not-utf8")};
    Converter conv = openGb2312();
    if (!conv)
        return Error{text::say("link.no-gb2312")};
    Bytes out;
    if (encode(conv.get(), text, out))
        return out;

    // Name the first character GB2312 cannot carry.
    int32_t pos = 0;
    const auto size = static_cast<int32_t>(utf8.size());
    while (pos < size) {
        const int32_t start = pos;
        UChar32 cp = 0;
        U8_NEXT(utf8.data(), pos, size, cp);
        const std::string_view one =
            utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(pos - start));
        Bytes ignored;
        if (!encode(conv.get(), utf16(one, valid), ignored)) {
            return Error{text::say("link.char-not-gb2312", {one})};
        }
    }
    return Error{text::say("link.text-not-gb2312")};
}

Bytes gb2312Unit(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return {};
    // One converter per thread: a saved log converts every character of the pane.
    thread_local Converter conv = openGb2312();
    Bytes out;
    if (!conv || !encode(conv.get(), std::u16string(1, unit), out))
        return {};
    return out;
}

std::string fromGb2312(const Bytes& bytes) {
    if (bytes.empty())
        return {};
    Converter conv = openGb2312();
    if (!conv)
        return std::string(bytes.begin(), bytes.end());
    std::u16string text(bytes.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(
        conv.get(), reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
        reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return {};
    std::string out(static_cast<std::size_t>(n) * 3 + 1, '\0');
    int32_t length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), n, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace orvanta::link
