// Opening the command link from its address text, and the reader that stands for none.
#include "link/transport/open_reader.h"

#include <charconv>
#include <optional>

#include "texts/texts.h"
#include "link/transport/hid_reader.h"
#include "link/transport/tcp_reader.h"

namespace orvanta::link {

namespace {

// Succeeds only when the whole text is one number that fits T. from_chars skips no blanks and
// takes no "0x" prefix, so such text is refused as well.
template <class T>
std::optional<T> parseNumber(std::string_view text, int base) {
    T value{};
    if (text.empty())
        return std::nullopt;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Overflow is reported through `err`, for example 70000 for a 16-bit port. The end check
    // catches trailing characters, for example "4000x", where from_chars itself succeeds after
    // 4000.
    if (err != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "VVVV:PPPP", each one to four hexadecimal digits.
std::optional<std::pair<std::uint16_t, std::uint16_t>> parseIds(std::string_view text) {
    const auto colon = text.find(':');
    // The npos test must come first, as the arithmetic after it needs a real position. For
    // "0483:5750" the colon is at 4 and 9 - 4 - 1 = 4 digits follow, so both halves pass.
    if (colon == std::string_view::npos || colon > 4 || text.size() - colon - 1 > 4)
        return std::nullopt;
    const auto vendor = parseNumber<std::uint16_t>(text.substr(0, colon), 16);
    const auto product = parseNumber<std::uint16_t>(text.substr(colon + 1), 16);
    // A failed half means the text is not a pair of ids, which is no error: openHid then takes it
    // as a path. A text such as "1-2:1.0" passes the length test and is turned away here.
    if (!vendor || !product)
        return std::nullopt;
    return std::pair{*vendor, *product};
}

// Ids are tried before a path, so a text shaped like VVVV:PPPP is never taken as a path. An empty
// `rest`, from plain "hid", ends up as an empty path with the ids left at their defaults.
Result<std::unique_ptr<Reader>> openHid(std::string_view rest, std::shared_ptr<HidBackend> hid) {
    HidTarget target;
    if (auto ids = parseIds(rest)) {
        target.vendorId = ids->first;
        target.productId = ids->second;
    } else {
        target.path = std::string(rest);
    }
    // A backend given by the caller wins; the system's is fetched only when there is none, and its
    // failure ends the open with that error.
    if (!hid) {
        auto system = systemHidBackend();
        if (!system)
            return Error{system.error()};
        hid = *system;
    }
    auto reader = HidReader::open(std::move(hid), std::move(target));
    if (!reader)
        return Error{reader.error()};
    return std::unique_ptr<Reader>(std::move(*reader));
}

Result<std::unique_ptr<Reader>> openTcp(std::string_view rest) {
    // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:4000"
    // splits into "[::1]" and "4000".
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos)
        return Error{"tcp reader needs HOST:PORT, got '" + std::string(rest) + "'"};
    std::string_view host = rest.substr(0, colon);
    // Brackets are stripped only as a pair, turning "[::1]" into "::1". The size test also keeps
    // front() and back() from being called on an empty view.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const auto port = parseNumber<std::uint16_t>(rest.substr(colon + 1), 10);
    if (host.empty())
        return Error{"tcp reader needs a host, got '" + std::string(rest) + "'"};
    // Zero parses as a number but is no port to connect to, so it shares the message with text
    // that is not a number or exceeds 65535.
    if (!port || *port == 0)
        return Error{"tcp reader needs a port from 1 to 65535, got '" +
                     std::string(rest.substr(colon + 1)) + "'"};
    auto reader = TcpReader::connect(std::string(host), *port);
    if (!reader)
        return Error{reader.error()};
    return std::unique_ptr<Reader>(std::move(*reader));
}

}  // namespace

Result<std::unique_ptr<Reader>> openReader(std::string_view address,
                                           std::shared_ptr<HidBackend> hid) {
    if (address == "hid")
        return openHid({}, std::move(hid));
    if (address.starts_with("hid:")) {
        // Without this test, "hid:" would hand an empty rest to openHid and act like plain "hid",
        // opening a device the user did not finish naming.
        if (address.size() == 4)
            return Error{"hid reader needs VID:PID or a device path after 'hid:'"};
        return openHid(address.substr(4), std::move(hid));
    }
    if (address.starts_with("tcp:"))
        return openTcp(address.substr(4));
    if (address == kSimReaderText)
        return Error{"the virtual reader is not opened here"};
    return Error{"unknown reader '" + std::string(address) + "': use " + readerFormsText()};
}

std::string readerFormsText() {
    std::string text;
    const std::size_t n = std::size(kReaderForms);
    // With the eight forms of kReaderForms, index 0 gets no separator, indexes 1 to 6 get a comma
    // and index 7 gets " or ". The texts come from the table, so a new form appears here without a
    // change.
    for (std::size_t i = 0; i < n; ++i)
        text += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + std::string(kReaderForms[i].form);
    return text;
}

std::string noReaderChosenText(std::string_view how) {
    return "no reader chosen, nothing was sent: " + std::string(how);
}

// The result goes back through openReader, which strips "hid:" and passes the path on to openHid.
std::string hidAddress(const HidDeviceInfo& device) {
    return "hid:" + device.path;
}

// The count rises before the failure is returned, so a caller that sees the failure also sees it
// counted. Neither the frame nor the wait is used, and the call returns at once.
Transfer NoReader::exchange(const Bytes&, std::chrono::milliseconds) {
    ++asked_;
    Transfer t;
    t.status = Transfer::Status::WriteFailed;
    t.detail = noReaderChosenText("pick one in the reader menu or start with --reader");
    return t;
}

std::string NoReader::describe() const {
    return text::say("link.no-reader");
}

}  // namespace orvanta::link
