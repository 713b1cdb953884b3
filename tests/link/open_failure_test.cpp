// Why a reader or serial port did not open, and the fix each message names.
#include <gtest/gtest.h>

#include <cerrno>

#include "fake_hid.h"
#include "link/transport/hid_reader.h"
#include "link/transport/open_failure.h"
#include "link/transport/open_reader.h"

namespace orvanta::link {
namespace {

// Checks the texts a user gets when a reader or serial port does not open. Each text is split at
// its first newline: the line before it must equal the reason, and fixOf returns the rest, which
// must contain the listed parts. The HID cases go through openReader on a fake backend, while the
// serial cases hand an Access value straight to serialOpenFailure and need no port. The other
// tests cover the mapping from errno to Access and the text for an unknown address.
const HidDeviceInfo kKeyboard{0x046D, 0xC31C, "/dev/hidraw0", "Keys Inc", "Keyboard", 0x0001};
const HidDeviceInfo kReader{0x0483, 0x5750, "/dev/hidraw1", "Maker", "Card reader", 0xFF00};

// Every line of `text` after the first, joined: the fix.
std::string fixOf(const std::string& text) {
    // A text without a newline yields an empty fix, so a search for any non-empty part in it
    // fails. Later newlines are kept: "a\nb\nc" gives "b\nc".
    const auto nl = text.find('\n');
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

TEST(OpenFailure, EachHidFailureNamesItsReasonAndFix) {
    // The cases fail in two ways: a matching device is found but refuses to open, or no device
    // matches. In the first, the reason names the device path even when the address gave ids, so
    // hid:0483:5750 is reported as /dev/hidraw1. In the second, it repeats the address as typed,
    // and the fix lists what is present.
    struct Case {
        const char* address;
        std::vector<HidDeviceInfo> present;
        // 0 where the failure is that no device matches, so the backend has no refusal to give.
        int openErrno;
        const char* reason;                 // the first line
        std::vector<const char*> fixParts;  // what the lines after it must say
    } cases[] = {
        {"hid:/dev/hidraw1",
         {kKeyboard, kReader},
         EACCES,
         "cannot open USB HID device /dev/hidraw1: Permission denied",
         {"udev rule", "unplug the reader, plug it in again", "hid:/dev/hidraw1"}},
        {"hid:0483:5750",
         {kReader},
         EACCES,
         "cannot open USB HID device /dev/hidraw1: Permission denied",
         {"udev rule", "choose hid:/dev/hidraw1"}},
        {"hid",
         {kReader},
         EBUSY,
         "cannot open USB HID device /dev/hidraw1: Device or resource busy",
         {"another program holds /dev/hidraw1", "fuser -v /dev/hidraw1"}},
        {"hid:1234:ABCD",
         {kKeyboard, kReader},
         0,
         "no USB HID device found for hid:1234:ABCD",
         {"USB HID devices present: hid:/dev/hidraw0 (046D:C31C Keyboard), hid:/dev/hidraw1 "
          "(0483:5750 Card reader)",
          "orvanta-cli readers"}},
        {"hid",
         {kKeyboard},
         0,
         "no USB HID device found for hid",
         {"hid:/dev/hidraw0 (046D:C31C Keyboard)"}},
        {"hid:1234:ABCD",
         {},
         0,
         "no USB HID device found for hid:1234:ABCD",
         {"no USB HID device is present: is the reader plugged in?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // A new state for each case keeps the opens counter at zero to begin with.
        auto state = std::make_shared<test::FakeHidState>();
        state->devices = c.present;
        state->openErrno = c.openErrno;
        auto opened = openReader(c.address, std::make_shared<test::FakeHidBackend>(state));
        ASSERT_FALSE(opened.ok());
        const std::string& text = opened.error();
        // Without a newline, find returns npos and substr yields the whole text, so the comparison
        // still works.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.reason);
        for (const char* part : c.fixParts)
            EXPECT_NE(fixOf(text).find(part), std::string::npos) << text;
        // The fake counts an open only after its refusal checks have passed.
        EXPECT_EQ(state->opens, 0);  // nothing was opened, so nothing was sent
    }
}

TEST(OpenFailure, EachSerialFailureNamesItsFix) {
    // The second port has zero ids and no name, and the expected list shows it by its path alone,
    // without brackets.
    const std::vector<SerialPortInfo> present{
        {"/dev/ttyUSB0", 0x1A86, 0x7523, "USB Serial", Access::Free},
        {"/dev/pts/7", 0, 0, "", Access::Free}};
    struct Case {
        Access why;
        std::vector<SerialPortInfo> present;
        std::vector<const char*> fixParts;
    } cases[] = {
        {Access::Denied, {}, {"group dialout", "sudo adduser $USER dialout", "log out and in"}},
        {Access::Busy, {}, {"another program holds /dev/ttyUSB9", "fuser -v /dev/ttyUSB9"}},
        {Access::Absent,
         present,
         {"serial ports present: /dev/ttyUSB0 (1A86:7523 USB Serial), /dev/pts/7",
          "orvanta-cli readers"}},
        {Access::Absent, {}, {"no serial port is present"}},
    };
    for (const Case& c : cases) {
        // The reason is passed in and must come back unchanged as the first line; the fix depends
        // on the Access value and, for Absent, on the ports present.
        const std::string text = serialOpenFailure("/dev/ttyUSB9", c.why, "reason", c.present);
        EXPECT_EQ(text.substr(0, text.find('\n')), "reason");
        for (const char* part : c.fixParts)
            EXPECT_NE(fixOf(text).find(part), std::string::npos) << text;
    }
    // A reason the user cannot act on gets no invented fix.
    EXPECT_EQ(serialOpenFailure("/dev/ttyUSB9", Access::Other, "reason", present), "reason");
}

TEST(OpenFailure, ErrorNumbersMapToTheirCase) {
    EXPECT_EQ(accessOfErrno(EACCES), Access::Denied);
    EXPECT_EQ(accessOfErrno(EPERM), Access::Denied);
    EXPECT_EQ(accessOfErrno(EBUSY), Access::Busy);
    EXPECT_EQ(accessOfErrno(ENOENT), Access::Absent);
    EXPECT_EQ(accessOfErrno(ENODEV), Access::Absent);
    // EIO stands for errors without a case of their own. They become Other, for which
    // serialOpenFailure adds no fix, as the test above checks.
    EXPECT_EQ(accessOfErrno(EIO), Access::Other);
}

TEST(OpenFailure, UnknownReaderListsEveryForm) {
    auto r = openReader("usb");
    ASSERT_FALSE(r.ok());
    // The loop runs over the table itself, so a form added to kReaderForms must also appear in the
    // message.
    for (const ReaderForm& f : kReaderForms)
        EXPECT_NE(r.error().find(f.form), std::string::npos) << r.error();
}

}  // namespace
}  // namespace orvanta::link
