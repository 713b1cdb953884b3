// The debug terminal: send-box texts to bytes, both paths, refusals, the send box's file form.
#include "pages/terminal.h"

#include "link/codec/hex_text.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Verdict;

// A serial port that records what is written to it.
struct RecordingSerial : link::SerialChannel {
    // Tests flip this to act as a closed port; a write is then refused and not recorded.
    bool open = true;
    std::vector<link::Bytes> written;
    bool isOpen() const override { return open; }
    bool write(const link::Bytes& bytes) override {
        if (!open)
            return false;
        written.push_back(bytes);
        return true;
    }
    // Records the bytes like a plain write and reports that no answer came, so a command that
    // waited for one would end in silence.
    std::optional<link::Bytes> request(const link::Bytes& bytes,
                                       std::chrono::milliseconds) override {
        write(bytes);
        return std::nullopt;
    }
    void close() override { open = false; }
    std::optional<std::string> lostDevice() const override { return lost; }
    // Set together with open = false, this tells a port whose device vanished from one that was
    // never opened; the two lead to different verdicts.
    std::optional<std::string> lost;  // the device went away
};

// Offers both paths at once, so a test can check that the bytes took one and left the other
// untouched.
struct TerminalTest : PageTest {
    RecordingSerial serial;
    TerminalTest() { ctx.serial = &serial; }

    // Goes through the defaults like the real command: an empty input sends the default data over
    // the serial port.
    link::Outcome send(const Inputs& given) {
        const Command& command = *findVerb("send");
        return runCommand(command, ctx, withDefaults(command, given));
    }
};

// Builds a text of n pairs for the size limits, where what counts is the number of bytes.
std::string repeatedBytes(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += "5A ";
    return text;
}

TEST(SendBox, TextsToBytes) {
    struct Case {
        std::string text;
        // The path decides the limit: 255 bytes over USB and 50000 on the serial port, both still
        // allowed. One byte more is refused, not cut.
        SendPath path;
        // A value without a blank is the expected number of bytes, which spares writing out the
        // 255 and 50000 byte cases.
        std::string bytes;  // spaced hex; empty: refused
        // Text that leaves no whole pair counts as an empty box: in the xyz case the letters are
        // skipped and the lone 7 is not enough.
        std::string refusal = {};
    } cases[] = {
        {"BB 00 C3 00 00 C3 7E", SendPath::Serial, "BB 00 C3 00 00 C3 7E"},
        // Line breaks are ignored like blanks; case does not matter.
        {"AA 00 01\r\n83 82 BB", SendPath::Usb, "AA 00 01 83 82 BB"},
        {"aa\n00\r01\n", SendPath::Serial, "AA 00 01"},
        // Whole pairs only: the lone last digit is not sent.
        {"AA 00 0", SendPath::Serial, "AA 00"},
        {"bb,00;c3 zz 7e", SendPath::Serial, "BB 00 C3 7E"},
        {"", SendPath::Usb, "", "发送框没有数据"},
        {"", SendPath::Serial, "", "发送框没有数据"},
        {" \r\nxyz 7", SendPath::Usb, "", "发送框没有数据"},
        {repeatedBytes(255), SendPath::Usb, "255"},
        {repeatedBytes(256), SendPath::Usb, "", "256字节，超过USB一次最多发送的255字节"},
        {repeatedBytes(50000), SendPath::Serial, "50000"},
        {repeatedBytes(50001), SendPath::Serial, "", "50001字节，超过串口一次最多发送的50000字节"},
    };
    for (const auto& c : cases) {
        const auto bytes = sendBoxBytes(c.text, c.path);
        // Keeps a failure message short, as the longest text here has 150003 characters.
        const std::string head = c.text.substr(0, 24);
        if (c.bytes.empty()) {
            ASSERT_FALSE(bytes.ok()) << head;
            // Searching backwards from position 0 can match at the start alone, so this checks
            // that the refusal begins with the box's name.
            EXPECT_EQ(shown(bytes.error()).rfind("发送信息：", 0), 0u) << shown(bytes.error());
            EXPECT_NE(bytes.error().find(c.refusal), std::string::npos) << bytes.error();
        } else if (c.bytes.find(' ') == std::string::npos) {
            ASSERT_TRUE(bytes.ok()) << head << bytes.error();
            EXPECT_EQ(bytes->size(), std::stoul(c.bytes)) << shown;
        } else {
            ASSERT_TRUE(bytes.ok()) << head << bytes.error();
            EXPECT_EQ(link::bytesToSpacedHex(*bytes), c.bytes) << shown;
        }
    }
}

// With nothing given, the path is the serial one and the data is the default module frame. Success
// means that the bytes were written; no answer is waited for.
TEST_F(TerminalTest, SerialPathWritesTheBytesAndNothingElse) {
    const auto outcome = send({});
    EXPECT_EQ(outcome.verdict, Verdict::Success) << outcome.error;
    ASSERT_EQ(serial.written.size(), 1u);
    EXPECT_EQ(link::bytesToSpacedHex(serial.written[0]), "BB 00 C3 00 00 C3 7E");
    EXPECT_TRUE(outcome.log.empty());  // what comes back is the port's to show
    EXPECT_TRUE(reader.sent.empty());
}

TEST_F(TerminalTest, UsbPathLogsOnlyWithTheEcho) {
    const Inputs usb{{"path", "RadioButton38"}, {"data", "aa 00 01 83 82 bb"}};
    reader.answer("AA00010001BB");
    // Without the echo the answer decides the verdict but leaves no line in the log.
    auto quiet = send(usb);
    EXPECT_EQ(quiet.verdict, Verdict::Success);
    EXPECT_TRUE(quiet.log.empty());
    EXPECT_EQ(reader.sent.back(), "AA 00 01 83 82 BB");

    ctx.echo = true;
    reader.answer("AA00010001BB");
    auto echoed = send(usb);
    // What was sent is shown in lower case and what came back in upper case, both without blanks.
    EXPECT_EQ(echoed.log, (link::Log{"发送...aa00018382bb", "接收...AA00010001BB"}));
    EXPECT_TRUE(serial.written.empty());

    // No answer: nothing to show beyond the echo of what went out.
    auto unanswered = send(usb);
    EXPECT_EQ(unanswered.verdict, Verdict::NoAnswer);
    EXPECT_EQ(unanswered.log, (link::Log{"发送...aa00018382bb"}));
}

// The inputs are checked before anything goes out, and a refusal is an error text with an empty
// log. The interval is checked too, although a single send is asked for.
TEST_F(TerminalTest, RefusalsSendNothing) {
    struct Case {
        Inputs given;
        bool portOpen;
        std::string message;
    } cases[] = {
        {{{"path", "usb"}, {"data", ""}}, true, "发送信息：发送框没有数据，未发送"},
        {{{"path", "serial"}, {"data", "  "}}, true, "发送信息："},
        {{{"path", "usb"}, {"data", repeatedBytes(256)}}, true, "255"},
        {{{"interval", "1s"}}, true, "周期：“1s”不是整数，未发送"},
        {{{"interval", "-5"}}, true, "周期：“-5”是负数"},
        {{{"path", "radio"}}, true, "发送方式：“radio”不是 serial 或 usb"},
        // The window says where to open the port, never a command-line option.
        {{}, false, "串口没有打开，未发送（请在“通讯信息”中打开串口）"},
    };
    for (const auto& c : cases) {
        // The closed-port case sets no lost device, which is why it is bad input here and not a
        // missing answer.
        serial.open = c.portOpen;
        const auto outcome = send(c.given);
        EXPECT_EQ(outcome.verdict, Verdict::BadInput) << c.message;
        EXPECT_NE(shown(outcome.error).find(c.message), std::string::npos) << shown(outcome.error);
        EXPECT_TRUE(outcome.log.empty());
    }
    // Checked after the loop, since neither record is cleared between the cases.
    EXPECT_TRUE(serial.written.empty());
    EXPECT_TRUE(reader.sent.empty());

    ctx.serial = nullptr;  // no serial port at all (the command line without --serial)
    EXPECT_EQ(send({}).verdict, Verdict::BadInput);
}

// The input was fine and the device failed, so the outcome is a missing answer with a stamped log
// line that names the device, not a refusal.
TEST_F(TerminalTest, APortWhoseDeviceWentAwayIsNoAnswerNotBadInput) {
    serial.open = false;
    serial.lost = "/dev/ttyUSB0";
    const auto outcome = send({});
    EXPECT_EQ(outcome.verdict, Verdict::NoAnswer);
    EXPECT_EQ(outcome.log,
              (link::Log{"串口设备已断开（/dev/ttyUSB0），未发送   " + kStamp + "\r\n"}));
    EXPECT_TRUE(serial.written.empty());
}

TEST_F(TerminalTest, ReaderFrameOverUsbToTheVirtualReader) {
    auto sim = sim::makeVirtualReader(sim::Family::Uhf);
    // The fourth value turns the echo on; without it the log would have no lines to check.
    Context live{*sim, nullptr, "00", true, fixedTime};
    const Command& command = *findVerb("send");
    const auto outcome = runCommand(
        command, live, withDefaults(command, {{"path", "usb"}, {"data", "AA 00 01 83 82 BB"}}));
    EXPECT_EQ(outcome.verdict, Verdict::Success);
    // Must stop the test on a mismatch, because the next line reads the second entry.
    ASSERT_EQ(outcome.log.size(), 2u);
    // Pins the start of the received frame alone, marker and address, and leaves the simulated
    // reader's data open.
    EXPECT_EQ(outcome.log[1].rfind("接收...AA00", 0), 0u) << outcome.log[1];
}

// In the file each line ends in CR LF, the last one too, while the box uses LF and has no closing
// line end. Empty lines in between survive. An empty box gives an empty file, not a lone line end.
TEST(SendBox, FileForm) {
    struct Case {
        std::string box;
        std::string file;
    } cases[] = {
        {"BB 00 C3 00 00 C3 7E", "BB 00 C3 00 00 C3 7E\r\n"},
        {"AA 00 01\n83 82 BB", "AA 00 01\r\n83 82 BB\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sendBoxFileText(c.box), c.file) << c.box;
        // Reading back has to restore the box exactly, so the line end added after the last line
        // must be taken off again.
        EXPECT_EQ(sendBoxFromFile(c.file), c.box) << c.box;
    }
    // Files written elsewhere: LF or CR line ends, no end after the last line.
    EXPECT_EQ(sendBoxFromFile("AA 00\n01\n"), "AA 00\n01");
    // A lone CR counts as a line end as well and becomes LF in the box.
    EXPECT_EQ(sendBoxFromFile("AA 00\r01"), "AA 00\n01");
}

}  // namespace
}  // namespace orvanta::pages::test
