// GB2312 conversion through ICU's converter. ICU is loaded when a text is first converted, not
// when the program starts: most commands never convert one.
#include "link/codec/gb2312.h"
#include "texts/texts.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>
#include <mutex>

#include "link/codec/shared_library.h"

namespace orvanta::link {
namespace {

// ICU's entry points carry its version in their names (ucnv_open_72): the headers rename them, and
// the names are looked up as renamed.
#define ORVANTA_TEXT_OF(x) #x
#define ORVANTA_NAME_OF(x) ORVANTA_TEXT_OF(x)

struct Icu {
    decltype(&ucnv_open) open = nullptr;
    decltype(&ucnv_close) close = nullptr;
    decltype(&ucnv_reset) reset = nullptr;
    decltype(&ucnv_setFromUCallBack) setFromUCallBack = nullptr;
    decltype(&ucnv_fromUChars) fromUChars = nullptr;
    decltype(&ucnv_toUChars) toUChars = nullptr;
    decltype(&u_strFromUTF8) strFromUTF8 = nullptr;
    decltype(&u_strToUTF8WithSub) strToUTF8WithSub = nullptr;
    decltype(&UCNV_FROM_U_CALLBACK_STOP) stopCallback = nullptr;
};

// The library's functions, or nullptr when it or one of them is missing.
const Icu* icu() {
    static std::once_flag once;
    static Icu calls;
    static bool loaded = false;
    std::call_once(once, [] {
        auto library = SharedLibrary::open("libicuuc.so." ORVANTA_NAME_OF(U_ICU_VERSION_MAJOR_NUM));
        if (!library)
            return;
        library->find(calls.open, ORVANTA_NAME_OF(ucnv_open));
        library->find(calls.close, ORVANTA_NAME_OF(ucnv_close));
        library->find(calls.reset, ORVANTA_NAME_OF(ucnv_reset));
        library->find(calls.setFromUCallBack, ORVANTA_NAME_OF(ucnv_setFromUCallBack));
        library->find(calls.fromUChars, ORVANTA_NAME_OF(ucnv_fromUChars));
        library->find(calls.toUChars, ORVANTA_NAME_OF(ucnv_toUChars));
        library->find(calls.strFromUTF8, ORVANTA_NAME_OF(u_strFromUTF8));
        library->find(calls.strToUTF8WithSub, ORVANTA_NAME_OF(u_strToUTF8WithSub));
        library->find(calls.stopCallback, ORVANTA_NAME_OF(UCNV_FROM_U_CALLBACK_STOP));
        loaded = library->missing().empty();
    });
    return loaded ? &calls : nullptr;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { icu()->close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A fresh converter per call: converters keep state and are not thread-safe; texts are short.
// Nothing when ICU cannot be loaded.
Converter openGb2312() {
    if (icu() == nullptr)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Converter c(icu()->open("GB2312", &status));
    if (U_FAILURE(status))
        return nullptr;
    return c;
}

std::u16string utf16(std::string_view utf8, bool& valid) {
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    icu()->strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                       &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    valid = U_SUCCESS(status);
    out.resize(valid ? static_cast<std::size_t>(length) : 0);
    return out;
}

// Encodes UTF-16 text; false when a character has no GB2312 form.
bool encode(UConverter* conv, const std::u16string& text, Bytes& out) {
    UErrorCode status = U_ZERO_ERROR;
    icu()->reset(conv);
    icu()->setFromUCallBack(conv, icu()->stopCallback, nullptr, nullptr, nullptr, &status);
    out.assign(text.size() * 2 + 8, 0);
    status = U_ZERO_ERROR;
    const int32_t n = icu()->fromUChars(
        conv, reinterpret_cast<char*>(out.data()), static_cast<int32_t>(out.size()),
        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
    return U_SUCCESS(status);
}

bool ascii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

Result<Bytes> toGb2312(std::string_view utf8) {
    // GB2312 keeps ASCII as it is: such text needs no converter.
    if (ascii(utf8))
        return Bytes(utf8.begin(), utf8.end());
    if (icu() == nullptr)
        return Error{text::say("link.no-gb2312")};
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
    if (unit < 0x80)
        return Bytes{static_cast<std::uint8_t>(unit)};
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
    if (ascii(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return std::string(bytes.begin(), bytes.end());
    Converter conv = openGb2312();
    if (!conv)
        return std::string(bytes.begin(), bytes.end());
    std::u16string text(bytes.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = icu()->toUChars(
        conv.get(), reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
        reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return {};
    std::string out(static_cast<std::size_t>(n) * 3 + 1, '\0');
    int32_t length = 0;
    status = U_ZERO_ERROR;
    icu()->strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                            reinterpret_cast<const UChar*>(text.data()), n, 0xFFFD, nullptr,
                            &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace orvanta::link
