// The pass-through exchange of module frames and the inventory's lines.
#include "pages/module_passthrough.h"

#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "link/codec/hex_text.h"
#include "pages/standard_exchange.h"

namespace orvanta::pages {

using link::InventoryReply;

link::Frame passThroughModule(const std::string& address, const link::Bytes& module) {
    auto frame = link::passThroughFrame(address, link::bytesToHexText(module));
    return frame ? std::move(*frame) : link::Frame{};
}

// The result is dereferenced untested, so an address that passThroughFrame refuses must not get
// this far.
link::Frame inventoryFrame(const std::string& address) {
    return *link::passThroughFrame(address, kInventoryFrameText);
}

// The reply tells three cases apart: nothing received, a module answer, or a refusal by the
// reader. Data that fits neither of the last two leaves `received` true with `answer` and
// `refusal` both empty, which callers can treat as damage.
ModuleReply moduleExchange(Context& ctx, const link::Frame& frame, link::Log& log) {
    const auto answer = link::exchange(ctx.reader, frame, kModuleWait, ctx.echo, log);
    if (!answer)
        return {};
    ModuleReply reply;
    reply.received = true;
    reply.answer = link::moduleAnswerIn(*answer);
    // Only a whole answer with status "01" and no module frame in it is taken as the reader's own
    // refusal.
    if (!reply.answer && answer->whole() && answer->status() == "01")
        reply.refusal = link::falsereason(answer->code());
    return reply;
}

InventoryReply inventoryExchange(Context& ctx, const link::Frame& frame, link::Log& log) {
    const ModuleReply reply = moduleExchange(ctx, frame, log);
    if (!reply.refusal.empty()) {
        log.push_back(reply.refusal + "   " + stamp(ctx) + std::string(link::kCrLf));
        InventoryReply refused;
        // The refusal's line is already in the log. The kind Other, with `length` left at its
        // default, is meant for the silent branch of reportNoTag, so that no second line follows.
        refused.kind = InventoryReply::Kind::Other;
        return refused;
    }
    return link::inventoryReply(reply.received, reply.answer);
}

// `endLine` affects only the no-tag line; the other lines always end with a line break. A found
// tag logs nothing and gives Success.
link::Verdict reportNoTag(Context& ctx, const InventoryReply& inv, link::Log& log, bool endLine) {
    const std::string end(link::kCrLf);
    switch (inv.kind) {
        case InventoryReply::Kind::Nothing:
            log.push_back(kEpcNoAnswerText + stamp(ctx) + end);
            return link::Verdict::NoAnswer;
        case InventoryReply::Kind::NoTag:
            log.push_back(kNoTagText + stamp(ctx) + (endLine ? end : std::string()));
            return link::Verdict::Failure;
        case InventoryReply::Kind::Other:
            // An answer of length 20 fails without a line; one of 21 falls through and is reported
            // as damaged.
            if (inv.length <= 20)
                return link::Verdict::Failure;
            [[fallthrough]];
        case InventoryReply::Kind::Damaged:
            log.push_back(link::damagedText() + stamp(ctx) + end);
            return link::Verdict::Failure;
        case InventoryReply::Kind::Tag:
            break;
    }
    return link::Verdict::Success;
}

}  // namespace orvanta::pages
