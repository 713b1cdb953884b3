// The write's inputs checked at the click: the EPC, its access password and the step.
#include "link/codec/epc_step.h"
#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "pages/input_text.h"
#include "pages/uhf_epc.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

// The EPC that follows `epcText` by `step`; refused when it would not fit the EPC's length (a
// carry out of the top byte, or a step longer than the EPC), naming the largest number that does.
link::Result<std::string> nextEpc(const std::string& epcText, const std::string& step,
                                  bool reverse) {
    const std::string stepField = fieldName("step", "每次累加");
    if (step.find_first_not_of('0') == std::string::npos)
        return refusal(stepField, step, text::say("epc.step-zero"));
    const std::size_t bytes = epcText.size() / 2;
    const std::string largest(epcText.size(), 'F');
    const std::string fits = text::say("epc.fits", {std::to_string(bytes), largest});
    // Leading zeros beyond the EPC's length add nothing; other digits there cannot fit.
    std::string s = step;
    if (s.size() > epcText.size()) {
        if (s.find_first_not_of('0') < s.size() - epcText.size())
            return refusal(stepField, step, text::say("epc.step-longer", {fits}));
        s.erase(0, s.size() - epcText.size());
    }
    auto next = link::addstep(epcText, s, reverse);
    if (!next)
        return refusal(stepField, step, text::say("epc.step-cannot-add", {next.error()}));
    if (next->size() > epcText.size()) {
        return refusal(fieldName("epc", "EPC"), epcText,
                       text::say("epc.step-overflow", {step, fits}));
    }
    return next;
}

}  // namespace

link::Result<link::Bytes> epcBytes(const std::string& digits) {
    if (digits.empty())
        return link::Error{text::say("epc.no-digits")};
    if (digits.size() % 2 != 0)
        return link::Error{link::oddDigitsText()};
    link::Bytes epc = link::pairsToBytes(digits);
    if (epc.size() % 2 != 0) {
        return link::Error{text::say("epc.whole-words-now", {std::to_string(epc.size())})};
    }
    if (epc.size() > kMaxWriteEpcBytes)
        return link::Error{text::say("epc.at-most-now", {std::to_string(kMaxWriteEpcBytes)})};
    return epc;
}

link::Result<CheckedWrite> checkWriteInputs(const WriteInputs& inputs) {
    const std::string epcField = fieldName("epc", "EPC");
    CheckedWrite c;
    auto epcText = hexField(inputs.epc, epcField);
    if (!epcText)
        return link::Error{epcText.error()};
    c.epcText = std::move(*epcText);
    c.epc = link::pairsToBytes(c.epcText);
    const std::string held = text::say("epc.held", {std::to_string(c.epc.size())});
    if (c.epc.size() % 2 != 0)
        return refusal(epcField, inputs.epc, held + text::say("epc.whole-words"));
    if (c.epc.size() > kMaxWriteEpcBytes) {
        return refusal(epcField, inputs.epc,
                       held + text::say("epc.at-most", {std::to_string(kMaxWriteEpcBytes)}));
    }
    auto password = secretHexField(inputs.password, fieldName("password", "访问密码(16进制)"), 4);
    if (!password)
        return link::Error{password.error()};
    c.password = link::pairsToBytes(*password);
    // The step: hexadecimal digits only (no blanks: they would count in the length), not zero.
    auto step = hexNumber(inputs.step, fieldName("step", "每次累加"));
    if (!step)
        return link::Error{step.error()};
    auto next = nextEpc(c.epcText, *step, inputs.reverse);
    if (!next)
        return link::Error{next.error()};
    c.next = std::move(*next);
    auto lock = checkIssuingLock(inputs.lock, inputs.lockPasswords, inputs.newAccess);
    if (!lock)
        return link::Error{lock.error()};
    c.lock = *lock;
    return c;
}

bool sameEpc(const std::string& epcbuf, const std::string& tagEpc) {
    auto a = link::hextobytes(epcbuf);
    auto b = link::hextobytes(tagEpc);
    return a && b && !a->empty() && *a == *b;
}

}  // namespace orvanta::pages
