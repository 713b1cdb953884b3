// Reader commands of the WiFi module: join a network, report the IP address, list the networks.
#include <algorithm>

#include "link/codec/reader_frame.h"
#include "sim/commands.h"

namespace orvanta::sim {
namespace {

constexpr std::uint8_t kComma = 0x2C;
constexpr std::string_view kNoAddress = "0.0.0.0";
// Closes the network list: after the last entry the module sends six more bytes.
constexpr std::string_view kListEnd = "\r\nOK\r\n";
constexpr std::uint8_t kEntryEnd = ';';

const WifiNetwork* joined(const ReaderState& s) {
    const WifiSettings& w = s.settings.wifi;
    for (const WifiNetwork& n : s.networks)
        if (n.name == w.name && n.password == w.password)
            return &n;
    return nullptr;
}

// 8A: name bytes, 2C, password bytes. The first 2C separates them.
Reply setNetwork(ReaderState& s, const link::Bytes& p) {
    const auto comma = std::find(p.begin(), p.end(), kComma);
    if (comma == p.end())
        return Reply::fail(code::kBadFormat);
    s.settings.wifi.name.assign(p.begin(), comma);
    s.settings.wifi.password.assign(comma + 1, p.end());
    return Reply::ok();
}

// 8B: the IP address as text; 0.0.0.0 while the module has joined no network it sees.
Reply readIp(ReaderState& s, const link::Bytes&) {
    const std::string_view ip = joined(s) ? std::string_view(s.ipAddress) : kNoAddress;
    return Reply::ok(link::Bytes(ip.begin(), ip.end()));
}

// 8C: entries of name, 2C, three signal characters, ';'; then six closing bytes. Entries that
// would not fit one answer frame are left out.
Reply listNetworks(ReaderState& s, const link::Bytes&) {
    link::Bytes data;
    const std::size_t room = link::kMaxPayloadBytes - 1 - kListEnd.size();
    for (const WifiNetwork& n : s.networks) {
        std::string signal = n.signal.substr(0, 3);
        signal.resize(3, ' ');
        if (data.size() + n.name.size() + 5 > room)
            break;
        data.insert(data.end(), n.name.begin(), n.name.end());
        data.push_back(kComma);
        data.insert(data.end(), signal.begin(), signal.end());
        data.push_back(kEntryEnd);
    }
    data.insert(data.end(), kListEnd.begin(), kListEnd.end());
    return Reply::ok(std::move(data));
}

constexpr Command kCommands[] = {
    {0x8A, true, false, setNetwork},
    {0x8B, true, false, readIp},
    {0x8C, true, false, listNetworks},
};

}  // namespace

std::span<const Command> wifiCommands() {
    return kCommands;
}

}  // namespace orvanta::sim
