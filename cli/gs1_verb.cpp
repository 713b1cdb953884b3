// The offline GS1 helper.
#include "cli/gs1_verb.h"

#include "link/codec/gs1_uri.h"

namespace orvanta::cli {

// Turns EPC digits into their GS1 reading and tag URIs into EPC digits, without a reader.
// gs1Outcome checks the subcommand, joins the remaining words into one text and passes it to
// decode or encode, which leave printing to the caller by returning an Outcome. This text doubles
// as the usage shown when the arguments do not fit.
const char* const kGs1Help =
    "gs1 decode EPC                         the GS1 reading of a 96-bit EPC (24 hexadecimal "
    "digits)\n"
    "gs1 encode URI                         the EPC of an EPC tag URI "
    "(urn:epc:tag:sgtin-96:3.0614141.812345.6789)\n"
    "gs1 decode - | gs1 encode -            one EPC or URI per line of standard input, one result\n"
    "                                       per line: TSV with a header, or --json one object "
    "each\n";

namespace {

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    // Starts at 1 because args[0] is the subcommand: {"decode", "3034", "0102"} gives "3034 0102".
    for (std::size_t i = 1; i < args.size(); ++i)
        text += (i > 1 ? " " : "") + args[i];
    return text;
}

link::Outcome decode(const std::string& text) {
    auto bits = link::epc96FromHex(text);
    if (!bits)
        return link::Outcome::badInput("gs1 decode: " + bits.error());
    auto epc = link::decodeGs1(*bits);
    if (!epc) {
        // The digits parsed, so this is a Failure and not bad input; the message shows the EPC as
        // rebuilt from its bits, not as typed.
        link::Outcome o;
        o.verdict = link::Verdict::Failure;
        o.error = "gs1 decode: " + link::epc96Hex(*bits) + " is " + epc.error();
        return o;
    }
    link::Outcome o;
    o.values = link::gs1Values(*epc);
    // Relies on gs1Values putting the two URIs at indexes 0 and 1; a value inserted before them
    // would lose its name in the log and give one to a URI.
    for (std::size_t i = 0; i < o.values.size(); ++i) {
        const auto& [name, value] = o.values[i];
        o.log.push_back(i < 2 ? value : name + ": " + value);  // the two URIs first, bare
    }
    return o;
}

link::Outcome encode(const std::string& uri) {
    auto hex = link::encodeGs1TagUri(uri);
    if (!hex)
        return link::Outcome::badInput("gs1 encode: " + hex.error());
    link::Outcome o;
    o.log.push_back(*hex);
    o.values.emplace_back("epc", *hex);
    return o;
}

}  // namespace

link::Outcome gs1Outcome(const std::vector<std::string>& args) {
    const std::string what = args.empty() ? "" : args.front();
    // The empty list is dealt with before front() is called, and "decode" alone, with size 1, ends
    // here too.
    if ((what != "decode" && what != "encode") || args.size() < 2)
        return link::Outcome::badInput(std::string("gs1: nothing to do\n") + kGs1Help);
    return what == "decode" ? decode(joined(args)) : encode(joined(args));
}

}  // namespace orvanta::cli
