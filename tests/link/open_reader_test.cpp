// Reader addresses: which texts open what, and what is refused with which reason.
#include <gtest/gtest.h>

#include "fake_hid.h"
#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "link/transport/open_reader.h"
#include "loopback_server.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;

// Passes reader addresses to openReader and checks the result through describe() or the error
// text. HID addresses are resolved against a fake backend and the TCP address against a
// LoopbackServer, while the refused texts get a fake without devices, so no real hardware decides
// the outcome. The last test covers NoReader, whose exchanges fail as writes.
TEST(OpenReader, OpensHidDevicesByEachAddressForm) {
    auto state = std::make_shared<test::FakeHidState>();
    state->devices = {{0x046D, 0xC31C, "/dev/hidraw0", "", "Keyboard", 0x0001},
                      {0x0483, 0x5750, "/dev/hidraw1", "", "Reader", 0xFF00}};
    auto backend = std::make_shared<test::FakeHidBackend>(state);
    struct Case {
        const char* address;
        const char* describes;
    };
    // Ids are read as hexadecimal numbers, not compared as text: 483 matches 0x0483 and lower case
    // is accepted, while describe() prints four upper-case digits. Plain "hid" has to pass over
    // the keyboard listed first.
    for (const Case c :
         {Case{"hid", "USB HID 0483:5750 Reader"}, Case{"hid:483:5750", "USB HID 0483:5750 Reader"},
          Case{"hid:046d:c31c", "USB HID 046D:C31C Keyboard"},
          Case{"hid:/dev/hidraw1", "USB HID 0483:5750 Reader"}}) {
        auto r = openReader(c.address, backend);
        ASSERT_TRUE(r.ok()) << c.address << ": " << r.error();
        EXPECT_EQ((*r)->describe(), c.describes) << c.address;
    }
    auto missing = openReader("hid:1234:5678", backend);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("hid:1234:5678"), std::string::npos) << missing.error();
}

TEST(OpenReader, OpensTcpReaders) {
    test::LoopbackServer server;
    // The server is already listening once constructed, and its port differs from run to run, so
    // the address is built here.
    auto r = openReader("tcp:127.0.0.1:" + std::to_string(server.port()));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ((*r)->describe(), "TCP 127.0.0.1:" + std::to_string(server.port()));
}

TEST(OpenReader, RefusesTextsThatNameNoReader) {
    // The TCP texts lack a host or a port, or carry a port outside 1 to 65535 or one that is not a
    // number.
    for (const char* address : {"", "sim", "usb", "hid:", "tcp:", "tcp:localhost", "tcp::5000",
                                "tcp:localhost:0", "tcp:localhost:65536", "tcp:localhost:x"}) {
        auto r = openReader(address, std::make_shared<test::FakeHidBackend>(
                                         std::make_shared<test::FakeHidState>()));
        EXPECT_FALSE(r.ok()) << "'" << address << "' opened";
        EXPECT_FALSE(r.error().empty());
    }
}

TEST(NoReader, EveryExchangeIsAFailedWrite) {
    NoReader none;
    Log log;
    EXPECT_FALSE(exchange(none, Frame{{0xAA, 0x00, 0x01, 0x83, 0x82, 0xBB}, "AA00018382BB"}, 300ms,
                          false, log));
    EXPECT_EQ(log, Log{writeFailedText()});
    // Even an empty command with no waiting time must come back with a reason.
    EXPECT_FALSE(none.exchange({}, 0ms).detail.empty());
    EXPECT_EQ(none.describe(), "未连接读卡器");
}

}  // namespace
}  // namespace orvanta::link
