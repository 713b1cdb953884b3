// Read modes over USB and the serial port, and the two USB interface switches.
#include "pages/read_mode.h"

#include "pages/module_serial.h"
#include "pages/uhf_settings.h"
#include "tests/pages/module_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Verdict;
// Ends the last line of a failure and of the interface switches' answers. A successful read-mode
// line carries none, so each expectation below adds it by itself.
const std::string kEnd = "\r\n";

// Puts a fake serial port next to the recording USB reader of PageTest. A frame sent over USB
// lands in reader.sent and one sent to the port in serial.written, so a test can tell which way a
// command went.
struct ModeTest : PageTest {
    FakeSerial serial;
    ModeTest() { ctx.serial = &serial; }

    // Runs one verb with its omitted inputs filled from the defaults. Both records are emptied
    // first, so an expectation sees this run's frames alone. Queued answers are left as they are
    // and must be set before the call. The verb has to exist, as the lookup is dereferenced
    // unchecked.
    link::Outcome run(const char* verb, const Inputs& given = {}) {
        reader.sent.clear();
        serial.written.clear();
        const Command& c = *findVerb(verb);
        return runCommand(c, ctx, withDefaults(c, given));
    }
};

// The two paths number the modes differently: RadioButton31 is 02 over USB but 00 on the port,
// RadioButton32 is 03 and 02. The framing differs as well. USB counts command plus data and closes
// with an XOR (02^0F^01 = 0C); the port counts the data alone and closes with a sum (C1+00+01+01 =
// C3).
TEST_F(ModeTest, FramesOfEveryMode) {
    struct Case {
        const char* mode;
        const char* usb;
        const char* serialFrame;
    } cases[] = {
        {"RadioButton30", "AA 00 02 0F 01 0C BB", "BB 00 C1 00 01 01 C3 7E"},
        {"RadioButton31", "AA 00 02 0F 02 0F BB", "BB 00 C1 00 01 00 C2 7E"},
        {"RadioButton32", "AA 00 02 0F 03 0E BB", "BB 00 C1 00 01 02 C4 7E"},
        {"RadioButton33", "AA 00 02 0F 04 09 BB", "BB 00 C1 00 01 03 C5 7E"},
        {"sector", "AA 00 08 BC 03 00 00 00 00 00 08 BF BB",
         "BB 00 C9 00 07 03 00 00 00 00 00 08 DB 7E"},
    };
    for (const auto& c : cases) {
        run("read-mode", {{"mode", c.mode}});
        // Comparing the whole vector also proves that exactly one frame went out.
        EXPECT_EQ(reader.sent, std::vector<std::string>{c.usb}) << c.mode;
        run("serial-read-mode", {{"mode", c.mode}});
        EXPECT_EQ(serial.written, std::vector<std::string>{c.serialFrame}) << c.mode;
    }
}

// The USB success answer is the same for each mode, so the name in the log has to come from the
// request. With no mode given, the default is the single-card EPC mode.
TEST_F(ModeTest, UsbAnswersNameTheMode) {
    reader.answer("AA00010001BB");
    EXPECT_EQ(run("read-mode").log, (link::Log{"设置 主动寻单卡EPC号 成功   " + kStamp}));
    reader.answer("AA00010001BB");
    EXPECT_EQ(run("read-mode", {{"mode", "RadioButton36"}}).log,
              (link::Log{"设置 主动读取存储扇区 成功   " + kStamp}));
    // Status 01 with code 83. The failure takes two log lines: the mode asked for, then the text
    // of the code.
    reader.answer("AA0002018380BB");
    EXPECT_EQ(run("read-mode", {{"mode", "RadioButton31"}}).log,
              (link::Log{"设置被动读写器模式失败   " + kStamp, "卡不存在...." + kEnd}));
}

TEST_F(ModeTest, SerialAnswersAreJudgedByTheirCode) {
    struct Case {
        const char* mode;
        // The last block is whole but its check byte is one too high: 01+C1+00+01+01 is C4, not
        // C5. It gets the same line as the block cut off after C1.
        std::string block;
        // A success without a name for its code leaves the name's place empty, hence the two
        // blanks. A failure names the mode that was asked for, since an FF answer carries just an
        // error code.
        link::Log log;
        Verdict verdict;
    } cases[] = {
        // The name follows the code answered, not the radio button.
        {"RadioButton40",
         moduleHex(0xC1, "01"),
         {"设置 主动寻单卡EPC号 成功   " + kStamp},
         Verdict::Success},
        {"RadioButton42",
         moduleHex(0xC1, "03"),
         {"设置 主动读TID号 成功   " + kStamp},
         Verdict::Success},
        {"RadioButton39", moduleHex(0xC1, "03"), {"设置  成功   " + kStamp}, Verdict::Success},
        {"RadioButton39", moduleHex(0xC1, "05"), {"设置  成功   " + kStamp}, Verdict::Success},
        {"RadioButton41",
         moduleHex(0xFF, "83"),
         {"设置主动寻多张卡EPC号失败   " + kStamp, "卡不存在...." + kEnd},
         Verdict::Failure},
        // 0A is ten: a failure, with a code the table does not know.
        {"RadioButton39",
         moduleHex(0xC1, "0A"),
         {"设置主动寻单卡EPC号失败   " + kStamp, kEnd},
         Verdict::Failure},
        {"RadioButton39",
         "BB01C1",
         {"数据丢包，流水校验出错   " + kStamp + kEnd},
         Verdict::Failure},
        {"RadioButton39",
         "BB01C1000101C57E",
         {"数据丢包，流水校验出错   " + kStamp + kEnd},
         Verdict::Failure},
    };
    for (const auto& c : cases) {
        serial.blocks = {c.block};
        const auto o = run("serial-read-mode", {{"mode", c.mode}});
        EXPECT_EQ(o.log, c.log) << c.mode << " " << c.block;
        EXPECT_EQ(o.verdict, c.verdict);
    }
    // Storage sector: the frame as composed comes first, its password left out.
    serial.blocks = {moduleHex(0xC9, "03")};
    // Eight stars cover the four password bytes. The check byte is covered too, because it is a
    // sum that includes them.
    EXPECT_EQ(
        run("serial-read-mode", {{"mode", "RadioButton43"}}).log,
        (link::Log{"BB 00 C9 00 07 03********0008**7E", "设置 主动读取存储扇区 成功   " + kStamp}));
}

TEST_F(ModeTest, ClosedPortOrSilenceIsSaidSoAndNeverJudged) {
    serial.open = false;
    serial.blocks = {moduleHex(0xC1, "01")};  // would be taken for an answer if judged
    auto o = run("serial-read-mode");
    EXPECT_TRUE(serial.written.empty());
    EXPECT_EQ(o.log, (link::Log{portClosedText() + kStamp + kEnd}));
    EXPECT_EQ(o.verdict, Verdict::NoAnswer);
    // A missing port and a closed one give the same line.
    ctx.serial = nullptr;  // the command line without --serial
    EXPECT_EQ(run("usb-hid").log, (link::Log{portClosedText() + kStamp + kEnd}));
    ctx.serial = &serial;
    // Open but silent is a different case: the frame can go out, and the missing answer is
    // reported as a communication error.
    serial.open = true;
    serial.blocks.clear();
    o = run("serial-read-mode");
    EXPECT_EQ(o.log, (link::Log{"通讯错误，没有接收到数据..   " + kStamp + kEnd}));
}

TEST_F(ModeTest, RefusedSectorFieldsSendNothing) {
    // One digit is an odd count for the three fields that quote it back, while the password is
    // told how many digits it has and needs. The names are plain char pointers, so the test for
    // "password" goes through std::string to compare text, not addresses.
    for (const auto& [input, caption] :
         {std::pair{"bank", "扇区"}, {"password", "密码"}, {"start", "地址"}, {"length", "长度"}}) {
        const auto o = run("read-mode", {{"mode", "sector"}, {input, "3"}});
        EXPECT_EQ(o.verdict, Verdict::BadInput);
        // The password's refusal does not repeat it.
        EXPECT_EQ(
            shown(o.error),
            std::string(caption) + (input == std::string("password")
                                        ? "：有1位十六进制数字，需要8位，未发送（所输入的不显示）"
                                        : "：“3”的十六进制数字个数为奇数，未发送"));
        EXPECT_TRUE(reader.sent.empty());
    }
    // Blanks do not count towards the eight digits.
    const auto o = run("serial-read-mode", {{"mode", "sector"}, {"password", "00 00 00"}});
    EXPECT_EQ(shown(o.error), "密码：有6位十六进制数字，需要8位，未发送（所输入的不显示）");
    EXPECT_TRUE(serial.written.empty());
    EXPECT_EQ(run("read-mode", {{"mode", "fast"}}).verdict, Verdict::BadInput);
}

TEST_F(ModeTest, UsbInterfaceSwitches) {
    // Button71: a fixed frame at address 00 whatever the selector says.
    ctx.address = "05";
    reader.answer("AA00010001BB");
    auto o = run("usb-serial");
    // The check is 01^B8 = B9; with address 05 it would have differed.
    EXPECT_EQ(reader.sent, std::vector<std::string>{"AA 00 01 B8 B9 BB"});
    EXPECT_EQ(o.log, (link::Log{"USB虚拟串口设置成功   " + kStamp + kEnd}));

    struct Case {
        std::string block;
        link::Log log;
        // The port is closed after a confirmed switch, code 00 under C2, and stays open after a
        // refusal, a damaged answer or silence.
        bool closes;
    } cases[] = {
        {moduleHex(0xC2, "00"), {"USB_HID模式设置成功   " + kStamp + kEnd}, true},
        {moduleHex(0xFF, "85"),
         {"USB_HID模式设置失败   " + kStamp, "输入参数或者输入命令格式错误...." + kEnd},
         false},
        {moduleHex(0xC2, "01"), {"USB_HID模式设置失败   " + kStamp, kEnd}, false},
        {"BB01C2000100", {"数据丢包，流水校验出错   " + kStamp + kEnd}, false},
        {"", {"通讯错误，没有接收到数据..   " + kStamp + kEnd}, false},
    };
    for (const auto& c : cases) {
        // Assigning to the same object keeps ctx.serial valid and reopens the port that an earlier
        // case closed.
        serial = FakeSerial{};
        // An empty block stands for silence, so nothing is queued.
        if (!c.block.empty())
            serial.blocks = {c.block};
        o = run("usb-hid");
        EXPECT_EQ(serial.written, std::vector<std::string>{"BB 00 C2 00 01 00 C3 7E"});
        EXPECT_EQ(o.log, c.log) << c.block;
        EXPECT_EQ(serial.closed, c.closes) << c.block;
    }
}

}  // namespace
}  // namespace orvanta::pages::test
