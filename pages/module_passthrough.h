// Module frames behind the reader's 0xCE pass-through byte: one exchange, the inventory, its lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "link/codec/bytes.h"
#include "link/codec/module_frame.h"
#include "link/codec/outcome.h"
#include "link/codec/reader_frame.h"
#include "pages/context.h"

namespace orvanta::pages {

inline constexpr std::chrono::milliseconds kModuleWait{500};

inline constexpr const char* kEpcNoAnswerText = "error,no data  receive..   ";
inline constexpr const char* kNoTagText = "The card is not exist..!   ";
inline constexpr const char* kCheckSumErrorText = "check sum error.....   ";

// The fixed inventory frame (module command 22, no parameters).
inline constexpr const char* kInventoryFrameText = "bb 00 22 00 00 22 7e ";

// A module frame behind 0xCE at `address`; the module frames of the pages always fit.
link::Frame passThroughModule(const std::string& address, const link::Bytes& module);

// The inventory frame at `address`, which the pages have checked.
link::Frame inventoryFrame(const std::string& address);

// What one pass-through exchange brought: whether anything came, and the module answer when it
// was one whole frame in a whole reader answer.
struct ModuleReply {
    bool received = false;
    std::optional<link::ModuleAnswer> answer;
    // The reader's own failure text when it refused the pass-through itself (a reader without a
    // UHF module answers 01 8F, an unknown command): an honest failure, not damaged data.
    std::string refusal;

    std::optional<link::ModuleFrameParts> parts() const {
        return answer ? link::moduleFrameParts(*answer) : std::nullopt;
    }
    bool is(std::uint8_t command) const {
        const auto p = parts();
        return p && p->command == command;
    }
};

ModuleReply moduleExchange(Context& ctx, const link::Frame& frame, link::Log& log);

// An inventory exchange, judged by link::inventoryReply. A reader that refuses the pass-through
// gets its failure line here, and the inventory counts as a short other answer (a failure with no
// line of its own).
link::InventoryReply inventoryExchange(Context& ctx, const link::Frame& frame, link::Log& log);

// The line of an inventory that found no tag, nothing, or garbage; the verdict that goes with it.
// Whole answers of up to 20 characters (other than 16) get no line.
link::Verdict reportNoTag(Context& ctx, const link::InventoryReply& inv, link::Log& log,
                          bool endLine);

}  // namespace orvanta::pages
