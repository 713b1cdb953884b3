// The debug terminal "发送信息": raw bytes typed as hex text, sent unchanged over the serial port
// or USB, once or periodically.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "link/codec/bytes.h"
#include "link/codec/outcome.h"
#include "link/codec/result.h"
#include "pages/command.h"
#include "pages/context.h"

namespace orvanta::pages {

enum class SendPath { Serial, Usb };

// What each path takes in one send: one HID transfer, or the serial port's write buffer.
inline constexpr std::size_t kMaxUsbSendBytes = 255;
inline constexpr std::size_t kMaxSerialSendBytes = 50000;

// How long a USB send waits for its answer: as long as the slowest reader command may take.
inline constexpr std::chrono::milliseconds kUsbSendWait{2000};

// The send box's default text (a UHF module frame), the period's default, the send box's file
// dialog texts.
inline constexpr std::string_view kDefaultSendText = "BB 00 C3 00 00 C3 7E";
inline constexpr std::string_view kDefaultSendPeriod = "1000";
inline constexpr std::string_view kLoadTitle = "载入数据！";
inline constexpr std::string_view kSaveTitle = "保存接收数据！";
inline constexpr std::string_view kSaveFilter = "文本文件(.txt)|*.txt";

// The send path an input names: "serial" or `RadioButton37`, "usb" or `RadioButton38`.
link::Result<SendPath> sendPathInput(const std::string& text);

// The bytes of the send box: the whole hexadecimal digit pairs of all its lines (blanks, line
// breaks and other characters dropped, a final lone digit not sent). Refused: a box without one
// whole pair, and more bytes than the path takes.
link::Result<link::Bytes> sendBoxBytes(std::string_view text, SendPath path);

// `Button3Click` prepared: the send box's bytes for the path, and the period (`Edit6`, decimal)
// checked before anything goes out. Serial: the bytes are queued on the port (its received blocks
// are shown as they come); a closed or absent port is refused. USB: one exchange, echoed while the
// echo is on; the answer is logged only by the echo.
link::Result<Job> prepareSend(const std::string& text, SendPath path, const std::string& period);

// The serial port's device went away (`device`, its path): one line saying so, no answer (the
// command line's exit 3). A send, or the wait after it, that finds the port lost ends with it.
link::Outcome portGone(Context& ctx, const std::string& device);

// The send box as a file holds it: each line ended by CR LF.
std::string sendBoxFileText(std::string_view text);
// A file's lines as the send box shows them: line ends (CR LF, LF or CR) become line breaks.
std::string sendBoxFromFile(std::string_view contents);

void addTerminalCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
