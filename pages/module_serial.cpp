// The serial module exchange shared by the serial read mode and the switch to USB HID.
#include "pages/module_serial.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {

std::string portClosedText() {
    return text::say("uhf.port-closed");
}

std::optional<link::ModuleAnswer> serialModuleExchange(Context& ctx, const link::Bytes& frame,
                                                       link::Outcome& outcome) {
    // The null test must come first, since isOpen() is called through the pointer.
    if (ctx.serial == nullptr || !ctx.serial->isOpen()) {
        outcome.verdict = link::Verdict::NoAnswer;
        outcome.log.push_back(portClosedText() + stamp(ctx) + std::string(link::kCrLf));
        return std::nullopt;
    }
    const auto block = ctx.serial->request(frame, kModuleSerialWait);
    if (!block) {
        outcome.verdict = link::Verdict::NoAnswer;
        outcome.log.push_back(link::noAnswerText() + stamp(ctx) + std::string(link::kCrLf));
        return std::nullopt;
    }
    // The block is passed on as hex text without being judged, and the verdict is left untouched:
    // on this path the caller has to check the answer and set the verdict itself.
    return link::ModuleAnswer{link::bytesToHexText(*block)};
}

}  // namespace orvanta::pages
