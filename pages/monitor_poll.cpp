// The tag monitor's poll: one inventory and its verdict.
#include "pages/monitor_poll.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "pages/module_serial.h"
#include "pages/uhf_epc.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using Kind = PollResult::Kind;

// Both poll paths end here, so a reply means the same whether it came through the reader or the
// serial port. `Damaged` and `Other` fold into one kind, and `Gone` never comes from here, since a
// reply implies the frame went out.
PollResult fromReply(const link::InventoryReply& reply) {
    PollResult r;
    switch (reply.kind) {
        case link::InventoryReply::Kind::Nothing:
            r.kind = Kind::NoAnswer;
            break;
        case link::InventoryReply::Kind::NoTag:
            r.kind = Kind::Empty;
            break;
        case link::InventoryReply::Kind::Tag:
            r.kind = Kind::Tag;
            r.epc = reply.epc;
            r.rssi = reply.rssi;
            break;
        case link::InventoryReply::Kind::Damaged:
        case link::InventoryReply::Kind::Other:
            r.kind = Kind::Damaged;
            break;
    }
    return r;
}

// `pollOnce` returns this before it looks at any answer; `why` is the text that says which link is
// lost.
PollResult gone(std::string why) {
    PollResult r;
    r.kind = Kind::Gone;
    r.gone = std::move(why);
    return r;
}

}  // namespace

link::Result<MonitorPoll> prepareMonitorPoll(PollPath path, const std::string& address) {
    MonitorPoll poll;
    poll.path = path;
    poll.wait = kModuleWait;
    // The bare frame carries no address, so `address` is not looked at on this path and cannot be
    // refused.
    if (path == PollPath::Serial) {
        poll.frame = link::pairsToBytes(kInventoryFrameText);
        return poll;
    }
    auto frame = link::passThroughFrame(address, kInventoryFrameText);
    if (!frame)
        return link::Error{frame.error()};
    poll.frame = std::move(frame->bytes);
    return poll;
}

PollResult pollOnce(Context& ctx, const MonitorPoll& poll) {
    if (poll.path == PollPath::Serial) {
        if (ctx.serial == nullptr || !ctx.serial->isOpen()) {
            // A null `serial` has no device to name, so it gets the plain closed-port text, like a
            // port that reports no lost device.
            const auto device = ctx.serial ? ctx.serial->lostDevice() : std::nullopt;
            return gone(device ? text::say("terminal.port-gone", {*device}) : portClosedText());
        }
        const auto block = ctx.serial->request(poll.frame, poll.wait);
        // An empty `PollResult` stands for `NoAnswer`, its default kind.
        if (!block)
            return {};
        return fromReply(
            link::inventoryReply(true, link::wholeModuleAnswer(link::bytesToHexText(*block))));
    }
    const link::Transfer t = ctx.reader.exchange(poll.frame, poll.wait);
    if (t.status == link::Transfer::Status::WriteFailed)
        return gone(link::writeFailedText());
    // An exchange that counts as answered but brought no bytes is `NoAnswer` too, not `Damaged`.
    if (t.status != link::Transfer::Status::Answered || t.answer.empty())
        return {};
    return fromReply(link::inventoryReply(true, link::moduleAnswerIn(link::Answer(t.answer))));
}

}  // namespace orvanta::pages
