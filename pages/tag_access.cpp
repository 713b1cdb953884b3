// Tag memory shared pieces: passwords, frames that hide them, one access judged and logged.
#include "pages/tag_access.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "pages/input_text.h"
#include "pages/module_passthrough.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {

using Kind = link::TagAccessReply::Kind;

// Turns typed passwords into numbers and bytes, builds frames whose echo leaves the password out,
// and runs a tag access up to its verdict. A command first reads its password through
// passwordInput or accessPassword, then wraps its module bytes with secretFrame, and its job later
// hands that frame to access. On failure access has already filled the Outcome, so the caller
// returns it as it is; on success the caller adds its own line and result.
link::Result<std::uint32_t> passwordInput(const std::string& text, const std::string& field,
                                          bool emptyIsZero) {
    // Both tests must hold: a text with anything but spaces goes on to the field check below, so a
    // mistyped password is not taken for zero.
    if (emptyIsZero && link::hexDigits(text).empty() &&
        text.find_first_not_of(" ") == std::string::npos)
        return 0u;
    auto digits = secretHexField(text, field, 4);
    if (!digits)
        return link::Error{digits.error()};
    const link::Bytes b = link::pairsToBytes(*digits);
    // The bytes are widened before shifting, since a shift by 24 could overflow a plain int. The
    // text 12345678 becomes 0x12345678.
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

link::Result<std::uint32_t> accessPassword(const Inputs& in) {
    return passwordInput(inputText(in, "password"), fieldName("access-password-env", "访问密码"),
                         true);
}

link::Bytes passwordBytes(std::uint32_t password) {
    link::Bytes out;
    // The shifts run 24, 16, 8, 0. The counter must be signed, because it ends the loop by
    // reaching -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(password >> shift));
    return out;
}

link::Frame secretFrame(const std::string& address, const link::Bytes& module) {
    // Shortening touches the echo text and not the bytes to send. The first 18 characters stay: 8
    // for the reader head and 10 for the module head.
    link::Frame frame = passThroughModule(address, module);
    // Reader head (4 bytes: AA, address, length, CE) and module head (5 bytes) stay readable.
    frame.echo = frame.echo.substr(0, 8 + 2 * 5) + link::secretLeftOut();
    return frame;
}

Access access(Context& ctx, const link::Frame& frame, std::uint8_t command,
              const std::string& operation, link::Outcome& o) {
    const std::string end(link::kCrLf);
    const ModuleReply answer = moduleExchange(ctx, frame, o.log);
    Access a{link::tagAccessReply(command, answer.received, answer.answer)};
    // Done returns from inside the switch and so skips the shared "result" value "failed" at the
    // end; the other kinds break and reach it.
    switch (a.reply.kind) {
        case Kind::Done:
            o.verdict = link::Verdict::Success;
            o.values.emplace_back("epc", a.reply.epc);
            return a;
        case Kind::Nothing:
            o.verdict = link::Verdict::NoAnswer;
            o.log.push_back(link::noAnswerText() + stamp(ctx) + end);
            break;
        case Kind::Failed: {
            o.verdict = link::Verdict::Failure;
            const std::string code = link::byteHex(a.reply.code);
            const std::string meaning = link::tagFailureText(a.reply.code);
            std::string line = text::say("tagmem.failed", {operation, code, meaning});
            if (link::isPasswordFailure(a.reply.code))
                line += text::say("tagmem.attempt-used");
            o.log.push_back(line + "   " + stamp(ctx));
            o.values.emplace_back("code", code);
            o.values.emplace_back("meaning", meaning);
            break;
        }
        case Kind::Damaged:
        case Kind::Other:
            o.verdict = link::Verdict::Failure;
            o.log.push_back(
                (answer.refusal.empty() ? link::damagedText() : answer.refusal + "   ") +
                stamp(ctx) + end);
            break;
    }
    o.values.emplace_back("result", "failed");
    return a;
}

bool confirmed(const Inputs& in) {
    // A switch that cannot be read counts as not confirmed.
    const auto yes = flagInput(in, "yes");
    return yes && *yes;
}

Input secretInput(const char* name, const char* help, const char* control, const char* envName) {
    Input input{name, "", help, control, true};
    input.envName = envName;
    return input;
}

Input accessPasswordInput() {
    Input input =
        secretInput("password", "the tag's access password, 8 hexadecimal digits (empty: 0)",
                    "EditTagPassword", "access-password");
    // Goes together with accessPassword, which reads an empty text as zero; change both or
    // neither.
    input.mayBeEmpty = true;  // a tag nobody has secured: the factory's zero
    return input;
}

Input yesInput(const char* help) {
    Input input{"yes", "", help, ""};
    input.flag = true;
    return input;
}

}  // namespace orvanta::pages
