// The WiFi page's commands: set network, IP address, network list and its scan into grid rows.
#include "pages/wifi.h"

#include <algorithm>
#include <chrono>

#include "link/codec/error_texts.h"
#include "link/codec/gb2312.h"
#include "link/codec/hex_text.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;
using link::kCrLf;

constexpr std::uint8_t kComma = 0x2C;
// 8A, name, 2C, password: one frame's payload holds 250 bytes.
constexpr std::size_t kMaxNameAndPassword = link::kMaxPayloadBytes - 2;

const StandardTexts kSetTexts{"wifi.set-ok", true, "wifi.set-failed"};
const StandardTexts kIpTexts{"wifi.ip-ok", false, "wifi.ip-failed"};
const StandardTexts kListTexts{"wifi.list-ok", false, "wifi.list-failed"};

// The password as GB2312 bytes beside a name of `nameBytes`. The conversion's own message names the
// offending character: not for a password, whose refusals say only where and what kind it is.
link::Result<link::Bytes> passwordInput(const std::string& password, std::size_t nameBytes) {
    const std::string field = fieldName("password-env", "Wifi密码");
    const auto tooLong = [&] {
        return link::Error{fieldName("name password-env", "Wifi名称和Wifi密码") +
                           text::say("wifi.too-long", {std::to_string(kMaxNameAndPassword)})};
    };
    // No character takes fewer bytes in GB2312 than two thirds of its UTF-8 ones: a text far too
    // long is refused before it is converted character by character.
    if (nameBytes + password.size() * 2 / 3 > kMaxNameAndPassword)
        return tooLong();
    if (const auto control = firstControl(password))
        return secretCharacterRefusal(field, control->first, control->second,
                                      text::say("wifi.password-control"));
    auto bytes = link::toGb2312(password);
    if (!bytes) {
        // Which character GB2312 cannot carry: converted one by one.
        std::size_t position = 1;
        for (std::size_t i = 0; i < password.size(); ++position) {
            const std::size_t length = characterBytes(password, i);
            const std::string_view character = std::string_view(password).substr(i, length);
            if (!link::toGb2312(character))
                return secretCharacterRefusal(field, position, character,
                                              text::say("wifi.password-charset"));
            i += length;
        }
        return link::Error{field + text::say("wifi.password-unconverted")};
    }
    if (nameBytes + bytes->size() > kMaxNameAndPassword)
        return tooLong();
    return bytes;
}

}  // namespace

link::Result<Job> prepareWifiSet(const std::string& name, const std::string& password,
                                 const std::string& address) {
    // With no name the module would be told to join no network at all.
    const std::string nameField = fieldName("name", "Wifi名称");
    if (name.empty())
        return link::Error{nameField + text::say("wifi.no-name")};
    auto nameBytes = link::toGb2312(name);
    if (!nameBytes)
        return link::Error{nameField + text::say("refuse.separator") + nameBytes.error()};
    if (std::find(nameBytes->begin(), nameBytes->end(), kComma) != nameBytes->end()) {
        return link::Error{nameField + text::say("wifi.comma")};
    }
    auto passwordBytes = passwordInput(password, nameBytes->size());
    if (!passwordBytes)
        return link::Error{passwordBytes.error()};
    auto frame =
        link::readerFrameWithSecret(address, "8A" + link::bytesToHexText(*nameBytes) + "2C",
                                    link::bytesToHexText(*passwordBytes));
    if (!frame)
        return link::Error{frame.error()};
    return Job([frame = std::move(*frame)](Context& ctx) {
        return standardExchange(ctx, frame, 300ms, kSetTexts);
    });
}

std::string wifiIpText(const link::Answer& answer) {
    return link::Getchr(answer.dataText());
}

std::vector<WifiRow> wifiListRows(std::string_view recvdata) {
    // Data byte k (from 1) is at characters 7 + 2k and 8 + 2k; the frame's six other bytes and
    // the list's six closing bytes leave length / 2 - 12 data bytes to scan.
    const long long scanned = static_cast<long long>(recvdata.size() / 2) - 12;
    auto dataByte = [&](long long k) { return link::textChars(recvdata, 7 + 2 * k, 2); };
    std::vector<WifiRow> rows;
    std::string name;  // hex text of the name so far
    int skip = 0;
    for (long long k = 1; k <= scanned; ++k) {
        const std::string byte = dataByte(k);
        if (byte != "2C") {
            if (skip <= 1)
                name += byte;
            else
                --skip;
            continue;
        }
        const std::string signal = dataByte(k + 1) + dataByte(k + 2) + dataByte(k + 3);
        rows.push_back({std::to_string(rows.size() + 1), link::Getchr(name), link::Getchr(signal)});
        name.clear();
        skip = 5;
    }
    return rows;
}

void addWifiCommands(std::vector<Command>& commands) {
    const std::string group = "group.wifi";
    Input password{"password", "", "network password", "Edit74", true};
    password.mayBeEmpty = true;  // an open network
    password.profileVariable = "WIFI_PASSWORD";
    commands.push_back(Command{
        "wifi-set",
        group,
        "set the name and password of the network the WiFi module joins (8A)",
        {
            {"name", "", "network name; a comma cannot be told from the separator", "Edit73"},
            password,
        },
        "Button78",
        [](const Inputs& in, const std::string& address) {
            return prepareWifiSet(inputText(in, "name"), inputText(in, "password"), address);
        }});
    commands.push_back(Command{
        "wifi-ip",
        group,
        "read the IP address the WiFi module obtained (8B)",
        {},
        "Button79",
        [](const Inputs&, const std::string& address) {
            return standardJob(
                address, "wifi-ip", "8b", 300ms, kIpTexts,
                [](const link::Answer& answer, Context&, link::Outcome& outcome) {
                    const std::string ip = wifiIpText(answer);
                    outcome.log.push_back(text::say("wifi.ip-is") + ip + std::string(kCrLf));
                    outcome.values.emplace_back("ip", ip);
                });
        }});
    commands.push_back(Command{
        "wifi-list",
        group,
        "list the networks the WiFi module sees (8C): one line per row, number, name, signal",
        {},
        "Button80",
        [](const Inputs&, const std::string& address) {
            return standardJob(address, "wifi-list", "8C", 2000ms, kListTexts,
                               [](const link::Answer& answer, Context&, link::Outcome& outcome) {
                                   for (const WifiRow& row : wifiListRows(answer.text())) {
                                       outcome.rows.push_back({row.number, row.name, row.signal});
                                       outcome.values.emplace_back("name", row.name);
                                       outcome.values.emplace_back("signal", row.signal);
                                   }
                               });
        }});
}

}  // namespace orvanta::pages
