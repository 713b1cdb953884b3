// The reader's WiFi module: join a network (name and password), read the IP address the module
// obtained, list the networks it sees.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/codec/reader_frame.h"
#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::pages {

// One row of the network grid `StringGrid1` as it shows it: entry number, name, signal strength.
struct WifiRow {
    std::string number;
    std::string name;
    std::string signal;
    bool operator==(const WifiRow&) const = default;
};

// `Button78Click` prepared: 8A, name bytes, 2C, password bytes (GB2312). Refused, naming the
// field: a name with a comma (the module could not tell it from the separator), characters
// GB2312 lacks, name and password together beyond one frame. No refusal repeats the password,
// and the frame's echo leaves it out.
link::Result<Job> prepareWifiSet(const std::string& name, const std::string& password,
                                 const std::string& address);

// The IP address the answer to 8B carries: its data bytes as text.
std::string wifiIpText(const link::Answer& answer);

// The rows the answer to 8C lists, from `recvdata`. Each entry is a name, the delimiter 2C,
// three signal characters and one byte not shown; the last six data bytes close the list and are
// never looked at, so an entry whose delimiter lies among them is not listed. After a delimiter
// the next four bytes are dropped whatever they are, except that a 2C among them is a delimiter
// again (a row with an empty name).
std::vector<WifiRow> wifiListRows(std::string_view recvdata);

void addWifiCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
