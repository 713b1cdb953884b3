// Where the window has a command's controls, by the captions a user sees there (generated from
// the window into window_captions.inc; the control names stay in brackets only).
#pragma once

#include <string>
#include <string_view>

namespace orvanta::cli {

struct WindowPlace {
    std::string_view control;  // object name: "Button24"
    std::string_view caption;  // as the window shows it by default: "设置格式"; may be empty
    std::string_view english;  // its English caption (empty when the caption is ASCII)
    std::string_view page;     // the page's title: "读卡器状态 输出格式"
    std::string_view pageEnglish;
};

// The place of `control`, or nullptr when the window has no caption for it.
const WindowPlace* windowPlace(std::string_view control);

// How a user finds `control`: "“设置格式” (Set format) [Button24]", or with no caption
// "[GroupBox27]" led by nothing; `page` adds " on the page “…” (…)".
std::string placeText(std::string_view control, bool page);

}  // namespace orvanta::cli
