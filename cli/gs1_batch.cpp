// GS1 batches from standard input.
#include "cli/gs1_batch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>

#include "link/codec/gs1_epc.h"
#include "link/codec/gs1_schemes.h"
#include "link/codec/gs1_uri.h"

namespace orvanta::cli {
namespace {

using Json = nlohmann::ordered_json;

// Longer lines are refused unread, so that no input makes the run hold it whole.
constexpr std::size_t kLongestLine = 4096;

constexpr std::string_view kDecodeHeader =
    "line\tepc\turi\tpure_uri\tscheme\tfilter\tcompany_prefix\treference\tserial\tkey_type\tkey"
    "\terror\n";
constexpr std::string_view kEncodeHeader = "line\turi\tepc\terror\n";

// One line's result: its values by name (empty on failure) or the error.
struct Result {
    std::vector<std::pair<std::string, std::string>> values;
    std::string error;
};

Result decodeLine(std::string_view text) {
    auto bits = link::epc96FromHex(text);
    if (!bits)
        return {{}, bits.error()};
    auto epc = link::decodeGs1(*bits);
    if (!epc)
        return {{}, link::epc96Hex(*bits) + " is " + epc.error()};
    Result r;
    r.values.emplace_back("epc", link::epc96Hex(*bits));
    r.values.emplace_back("uri", link::gs1TagUri(*epc));
    r.values.emplace_back("pure_uri", link::gs1PureUri(*epc));
    r.values.emplace_back("scheme", std::string(link::gs1SchemeInfo(epc->scheme).tagName));
    r.values.emplace_back("filter",
                          epc->scheme == link::Gs1Scheme::Gid96 ? "" : std::to_string(epc->filter));
    r.values.emplace_back("company_prefix", epc->companyPrefix);
    r.values.emplace_back("reference", epc->reference);
    r.values.emplace_back("serial", epc->serial);
    const auto key = link::gs1Key(*epc);
    r.values.emplace_back("key_type", key ? key->first : "");
    r.values.emplace_back("key", key ? key->second : "");
    return r;
}

Result encodeLine(std::string_view text) {
    auto hex = link::encodeGs1TagUri(text);
    if (!hex)
        return {{}, hex.error()};
    return {{{"uri", std::string(text)}, {"epc", *hex}}, ""};
}

// A cell of the table: tabs and line breaks would break its row.
void appendCell(std::string& row, std::string_view text) {
    for (const char c : text)
        row += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

class Writer {
public:
    Writer(std::ostream& out, bool json, bool decode)
        : out_(out), json_(json), columns_(decode ? 10 : 2) {}
    ~Writer() { flush(); }

    void header(std::string_view text) {
        if (!json_)
            buffer_.append(text);
    }

    void row(std::size_t line, std::string_view input, const Result& r) {
        if (json_) {
            // One object per line, keys in a fixed order. The keys are constants; every string
            // value goes through the JSON library's escaping. Composing the line here rather than
            // building a document per row keeps the batch at the speed of the table.
            buffer_ += "{\"line\":";
            buffer_ += std::to_string(line);
            buffer_ += ",\"input\":";
            appendString(input);
            buffer_ += r.error.empty() ? ",\"verdict\":\"success\",\"values\":{"
                                       : ",\"verdict\":\"failure\",\"values\":{";
            const char* comma = "";
            for (const auto& [name, value] : r.values) {
                buffer_ += comma;
                appendString(name);
                buffer_ += ':';
                appendString(value);
                comma = ",";
            }
            buffer_ += "},\"error\":";
            appendString(r.error);
            buffer_ += "}\n";
        } else {
            buffer_ += std::to_string(line);
            if (r.values.empty()) {
                // The input in its column, the others empty.
                buffer_ += '\t';
                appendCell(buffer_, input);
                buffer_.append(columns_ - 1, '\t');
            } else {
                for (const auto& [name, value] : r.values) {
                    buffer_ += '\t';
                    appendCell(buffer_, value);
                }
            }
            buffer_ += '\t';
            appendCell(buffer_, r.error);
            buffer_ += '\n';
        }
        if (buffer_.size() >= 1 << 16)
            flush();
    }

    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        out_.flush();
        buffer_.clear();
    }

private:
    // Printable ASCII other than quote and backslash is its own JSON text: most values (hex,
    // URIs, digits) are that and are quoted as they are; anything else is escaped by the library.
    void appendString(std::string_view text) {
        const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
            return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
        });
        if (plain) {
            buffer_ += '"';
            buffer_ += text;
            buffer_ += '"';
            return;
        }
        scratch_ = text;
        buffer_ += scratch_.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    std::ostream& out_;
    bool json_;
    std::size_t columns_;  // value columns of a successful row
    std::string buffer_;
    Json scratch_;  // one string value at a time, for its escaping
};

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

int gs1Batch(const std::string& what, std::istream& in, std::ostream& out, std::ostream& err,
             bool json) {
    const bool decode = what == "decode";
    Writer writer(out, json, decode);
    writer.header(decode ? kDecodeHeader : kEncodeHeader);
    bool failed = false;
    std::size_t number = 0;
    const auto handle = [&](std::string_view raw, bool tooLong) {
        ++number;
        const std::string_view text = trimmed(raw);
        if (text.empty() && !tooLong)
            return;
        Result r = tooLong
                       ? Result{{}, "longer than " + std::to_string(kLongestLine) + " characters"}
                       : (decode ? decodeLine(text) : encodeLine(text));
        if (!r.error.empty()) {
            failed = true;
            writer.flush();  // the error after the rows before it
            err << "orvanta-cli: gs1: line " << number << ": " << r.error << "\n";
        }
        writer.row(number, tooLong ? std::string_view() : text, r);
    };
    // Read in blocks; a line is cut from them as it ends.
    std::string line;
    bool tooLong = false;
    std::array<char, 1 << 16> block{};
    while (in) {
        in.read(block.data(), block.size());
        const std::string_view got(block.data(), static_cast<std::size_t>(in.gcount()));
        std::size_t at = 0;
        while (at < got.size()) {
            const std::size_t end = got.find('\n', at);
            const std::string_view piece =
                got.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
            if (!tooLong) {
                if (line.size() + piece.size() > kLongestLine) {
                    tooLong = true;
                    line.clear();
                } else {
                    line.append(piece);
                }
            }
            if (end == std::string_view::npos)
                break;
            handle(line, tooLong);
            line.clear();
            tooLong = false;
            at = end + 1;
        }
    }
    if (!line.empty() || tooLong)
        handle(line, tooLong);
    if (in.bad()) {
        writer.flush();
        err << "orvanta-cli: gs1: standard input could not be read\n";
        return 1;
    }
    return failed ? 1 : 0;
}

}  // namespace orvanta::cli
