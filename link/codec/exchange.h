// One exchange as every command performs it: echo, write, wait, the link's own log lines.
#pragma once

#include <chrono>
#include <optional>

#include "link/codec/log_text.h"
#include "link/codec/reader.h"
#include "link/codec/reader_frame.h"

namespace orvanta::link {

// Sends `frame` through `reader` and waits up to `wait` for its answer. With `echo` on, appends
// "发送..." + frame.echo before and "接收..." + the answer digits after. A frame that did not go
// out appends "无有效数据，请检查设备是否联接....". No answer returns nothing; bytes that are not
// one whole frame come back as a damaged Answer (Answer::whole() false), from which nothing
// decodes.
std::optional<Answer> exchange(Reader& reader, const Frame& frame, std::chrono::milliseconds wait,
                               bool echo, Log& log);

}  // namespace orvanta::link
