// The offline frame helper.
#include "cli/frame_verb.h"

#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"
#include "pages/input_text.h"

namespace orvanta::cli {

// Turns hexadecimal text from the command line into printed frames without opening a reader. The
// arguments are first sorted into options and texts, and framing starts only once all of them are
// read, so an option applies to every text wherever it stands. Frames go to `out` and refusals to
// `err`, with status 0 or 2. runFrame depends on this form: it prefixes lines that start with
// "frame: " and, for JSON, takes each output line as one value.
const char* const kFrameHelp =
    "frame [--address XX] PAYLOAD...        reader frame of each payload (command byte first)\n"
    "frame --uhf [--address XX] FRAME...    pass-through frame (0xCE + module frame) of each\n"
    "frame --module CMD [PARAMS...]         module frame: type 00, command CMD, parameter bytes\n";

namespace {

// `frame --module CMD [PARAMS...]`: the module frame of `texts`.
int moduleFrameVerb(const std::vector<std::string>& texts, std::ostream& out, std::ostream& err) {
    auto command = link::strictHexBytes(texts.front(), 1);
    if (!command || command->size() != 1) {
        err << "frame: CMD must be one byte as two hexadecimal digits\n";
        return 2;
    }
    std::string paramText;
    // Joining with spaces lets the parameters come as separate arguments or as one quoted text;
    // with CMD alone the text stays empty.
    for (std::size_t i = 1; i < texts.size(); ++i)
        paramText += texts[i] + " ";
    auto params = link::strictHexBytes(paramText, 255);
    if (!params) {
        err << "frame: PARAMS: " << params.error() << "\n";
        return 2;
    }
    auto frame = link::moduleFrame(command->front(), *params);
    if (!frame) {
        err << "frame: " << frame.error() << "\n";
        return 2;
    }
    out << link::bytesToSpacedHex(*frame) << "\n";
    return 0;
}

}  // namespace

int frameVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string address = "00";
    bool uhf = false;
    bool module = false;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--address") {
            // Steps onto the value, so the loop never reads it as an option: in "--address --uhf",
            // "--uhf" is checked as an address.
            if (++i == args.size()) {
                err << "frame: --address needs a value\n";
                return 2;
            }
            address = args[i];
            // Only the verdict is used; the frame builders get the text as typed.
            if (auto checked = pages::addressInput(address); !checked) {
                err << "frame: "
                    << pages::shownRefusal(checked.error(), pages::Audience::CommandLine) << "\n";
                return 2;
            }
        } else if (a == "--uhf") {
            uhf = true;
        } else if (a == "--module") {
            module = true;
        } else if (a.size() > 2 && a.rfind("--", 0) == 0) {
            err << "frame: unknown option " << a << "\n";
            return 2;
        } else {
            // A bare "--" also lands here, since the option test wants more than two characters.
            texts.push_back(a);
        }
    }
    if (texts.empty()) {
        // The help lines start with "frame " and no colon, so runFrame leaves them unprefixed.
        err << "frame: nothing to frame\n" << kFrameHelp;
        return 2;
    }
    if (uhf && module) {
        err << "frame: --uhf and --module exclude each other\n";
        return 2;
    }

    // An address given with --module is still checked above but goes unused here.
    if (module)
        return moduleFrameVerb(texts, out, err);

    // Check every text before printing any, so bad input prints no frame at all.
    std::vector<std::string> lines;
    for (const std::string& text : texts) {
        auto frame = uhf ? link::passThroughFrame(address, text) : link::readerFrame(address, text);
        if (!frame) {
            err << "frame: \"" << text << "\": " << frame.error() << "\n";
            return 2;
        }
        lines.push_back(link::bytesToSpacedHex(frame->bytes));
    }
    for (const auto& line : lines)
        out << line << "\n";
    return 0;
}

}  // namespace orvanta::cli
