// The TID command: reads the chip's TID as far as the chip describes it and decodes it.
#include <algorithm>

#include "link/codec/hex_text.h"
#include "link/codec/tid.h"
#include "pages/standard_exchange.h"
#include "pages/tag_access.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using link::MemoryBank;
namespace mc = link::module_command;

// The TID read as the chip describes it: the first two words, then the XTID header and the
// serial it names, or (without one) the words the chip may keep its serial in.
link::Result<Job> prepareTid(const Inputs& in, const std::string& address) {
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    return Job([address, pw = *password](Context& ctx) {
        link::Outcome o;
        const std::string op = text::say("tagmem.op.tid");
        auto read = [&](std::uint16_t start, std::uint16_t count, link::Outcome& into) {
            return access(
                ctx, secretFrame(address, link::readMemoryFrame(pw, MemoryBank::Tid, start, count)),
                mc::kRead, op, into);
        };
        const Access head = read(0, 2, o);
        if (!head.ok())
            return o;
        link::Bytes tid = head.reply.words;
        // Further words are optional: a chip that has none refuses them; that refusal is no
        // failure of the command and gets no line (the frames still show in the echo).
        auto more = [&](std::uint16_t start, std::uint16_t count) {
            const std::size_t lines = o.log.size();
            const std::size_t values = o.values.size();
            const Access a = read(start, count, o);
            if (a.ok()) {
                tid.insert(tid.end(), a.reply.words.begin(), a.reply.words.end());
            } else {
                o.log.resize(std::max(lines, o.log.size() - 1));
                o.verdict = link::Verdict::Success;
            }
            o.values.resize(values);
            return a.ok();
        };
        if (tid[1] & 0x80) {
            const unsigned n = more(2, 1) ? tid[5] & 0x07 : 0;
            if (n != 0)
                more(3, static_cast<std::uint16_t>(3 + (n - 1)));
        } else {
            more(2, 4);
        }
        const std::string tidHex = link::bytesToHexText(tid);
        const auto info = link::decodeTid(tid);
        o.values.emplace_back("tid", tidHex);
        if (!info) {
            o.log.push_back(text::say("tagmem.tid-ok", {tidHex, info.error()}) + "   " +
                            stamp(ctx));
            o.values.emplace_back("result", "read");
            o.fields = {{"EditTagTid", tidHex}, {"LabelTagTidInfo", info.error()}};
            return o;
        }
        const std::string designer =
            link::byteHex(static_cast<std::uint8_t>(info->maskDesigner >> 8)).substr(1) +
            link::byteHex(static_cast<std::uint8_t>(info->maskDesigner));
        const std::string model =
            link::byteHex(static_cast<std::uint8_t>(info->model >> 8)).substr(1) +
            link::byteHex(static_cast<std::uint8_t>(info->model));
        const std::string maker =
            info->maker.empty() ? text::say("tagmem.maker-unknown") : info->maker;
        std::string decoded = text::say("tagmem.tid-decoded", {maker, designer, model});
        if (info->xtid)
            decoded += text::say("tagmem.tid-xtid");
        if (!info->serial.empty())
            decoded += text::say("tagmem.tid-serial", {info->serial});
        o.log.push_back(text::say("tagmem.tid-ok", {tidHex, decoded}) + "   " + stamp(ctx));
        o.values.emplace_back("mask_designer", designer);
        o.values.emplace_back("maker", info->maker);
        o.values.emplace_back("model", model);
        o.values.emplace_back("xtid", info->xtid ? "yes" : "no");
        o.values.emplace_back("serial", info->serial);
        o.values.emplace_back("result", "read");
        o.fields = {{"EditTagTid", tidHex}, {"LabelTagTidInfo", decoded}};
        return o;
    });
}

}  // namespace

void addTidCommand(std::vector<Command>& commands, const std::string& group) {
    commands.push_back({"tid",
                        group,
                        "read the tag's TID and decode its maker, model and serial (module 39)",
                        {accessPasswordInput()},
                        "ButtonTagTid",
                        prepareTid});
}

}  // namespace orvanta::pages
