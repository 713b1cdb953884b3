// The offline GS1 helper, run as a technician runs it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <vector>

#include "ledger/open_ledger.h"
#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

// Runs the gs1 verb, which turns EPCs into URIs and back without a reader, and then the issuing of
// tags numbered by GTIN and serial on the virtual tag stream. The offline tests cover single
// values, the exit statuses and batches read from standard input. The issuing tests give each
// ledger a temporary directory through TempLedger and pick values out of the JSON output with
// jsonValues. One EPC runs through most of them: 3074257BF7194E4000001A85 is GTIN 80614141123458
// with serial 6789, and the following serials differ only in its last digits.
TEST(Gs1Verb, DecodesAnEpcIntoItsUrisAndFields) {
    const CliRun run = runCli({"gs1", "decode", "30 74 25 7b f7 19 4e 40 00 00 1a 85"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The GTIN is not stored as such: the first digit of the item reference 812345 moves to the
    // front, giving 8 0614141 12345, and the check digit 8 is added. The pure URI is the tag URI
    // without the filter 3.
    EXPECT_EQ(run.out,
              "urn:epc:tag:sgtin-96:3.0614141.812345.6789\n"
              "urn:epc:id:sgtin:0614141.812345.6789\n"
              "scheme: sgtin-96\nfilter: 3\ncompany_prefix: 0614141\nitem_reference: 812345\n"
              "serial: 6789\ngtin: 80614141123458\n");
    EXPECT_EQ(run.err, "");

    const CliRun json = runCli({"gs1", "decode", "3174257BF4499602D2000000", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("{\"name\":\"uri\",\"value\":\"urn:epc:tag:sscc-96:3.0614141."
                            "1234567890\"},{\"name\":\"pure_uri\""),
              std::string::npos)
        << json.out;
    // The SSCC is built the same way: the leading 1 of 1234567890 goes before the company prefix,
    // giving 1 0614141 234567890, and the check digit 8 follows.
    EXPECT_NE(json.out.find("{\"name\":\"sscc\",\"value\":\"106141412345678908\"}"),
              std::string::npos);
}

TEST(Gs1Verb, ExitStatusSaysWhatWasWrong) {
    // Well-formed hexadecimal that is no known GS1 EPC is 1, while text that cannot be an EPC or a
    // tag URI is 2. The serial in the encode row is 2^38, one more than the 38 bits of an SGTIN-96
    // serial can hold.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        // Not a GS1 EPC of these schemes: an answer, not a mistake.
        {{"gs1", "decode", "E20051289301141740112200"}, 1, "header E2"},
        {{"gs1", "decode", "307C00000000000000000000"}, 1, "partition 7"},
        {{"gs1", "decode", "3074257BF7194E4000001A8"}, 2, "23 hexadecimal digits"},
        {{"gs1", "decode", "3074257BF7194E4000001A8Z"}, 2, "hexadecimal digits only"},
        {{"gs1", "encode", "urn:epc:tag:sgtin-96:3.0614141.812345.274877906944"},
         2,
         "serial \"274877906944\""},
        {{"gs1", "encode", "urn:epc:tag:sgtin-96:9.0614141.812345.1"}, 2, "filter"},
        {{"gs1"}, 2, "gs1 decode EPC"},
        {{"gs1", "decode"}, 2, "gs1 decode EPC"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // With --json the failure is reported as an object on standard output, which stays empty for
    // the same EPC without it.
    const CliRun json = runCli({"--json", "gs1", "decode", "E20051289301141740112200"});
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"verdict\":\"failure\""), std::string::npos) << json.out;
}

TEST(Gs1Verb, BatchesFromStandardInputGoOnPastABadLine) {
    // Far longer than any EPC, to show that an overlong line is refused as one line and that
    // reading resumes at the next.
    const std::string longLine(5000, 'A');
    const std::string input =
        "3074257BF7194E4000001A85\n"
        "not an epc\n"
        "\n"
        "E2000000000000000000ABCD\n" +  // no GS1 header
        longLine +
        "\n3074257bf7194e4000001a86";  // last line unended
    const CliRun run = runCli({"gs1", "decode", "-"}, input);
    // One bad line is enough for 1, and malformed text counts the same here as an EPC of another
    // scheme, unlike for a single argument.
    EXPECT_EQ(run.status, 1);
    std::istringstream rows(run.out);
    std::vector<std::string> lines;
    // Only the first tab-separated column is kept, which is the line number.
    for (std::string line; std::getline(rows, line);)
        lines.push_back(line.substr(0, line.find('\t')));
    // The header, then one row per line that was not blank, each with its line's number.
    EXPECT_EQ(lines, (std::vector<std::string>{"line", "1", "2", "4", "5", "6"})) << run.out;
    EXPECT_NE(run.out.find("\turn:epc:tag:sgtin-96:3.0614141.812345.6790\t"), std::string::npos);
    for (const char* said : {"orvanta-cli: gs1: line 2: ", "orvanta-cli: gs1: line 4: ",
                             "orvanta-cli: gs1: line 5: longer than"})
        EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;

    const CliRun json = runCli({"--json", "gs1", "encode", "-"},
                               "urn:epc:tag:sgtin-96:3.0614141.812345.6789\nurn:epc:tag:x\n");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out.substr(0, json.out.find('\n')),
              "{\"line\":1,\"input\":\"urn:epc:tag:sgtin-96:3.0614141.812345.6789\","
              "\"verdict\":\"success\",\"values\":{\"uri\":\"urn:epc:tag:sgtin-96:3.0614141."
              "812345.6789\",\"epc\":\"3074257BF7194E4000001A85\"},\"error\":\"\"}");
    EXPECT_NE(json.out.find("{\"line\":2,\"input\":\"urn:epc:tag:x\",\"verdict\":\"failure\""),
              std::string::npos)
        << json.out;
    // Whatever the line holds, its object is valid JSON that gives the input back.
    const std::string odd = "a\"b\\c\td\x01";
    const CliRun escaped = runCli({"--json", "gs1", "decode", "-"}, odd + "\n");
    // The last argument turns exceptions off, so bad JSON gives a discarded value instead of a
    // throw. The assertion after it must come before value(), which throws on anything but an
    // object.
    const auto object = nlohmann::json::parse(escaped.out, nullptr, false);
    ASSERT_FALSE(object.is_discarded()) << escaped.out;
    EXPECT_EQ(object.value("input", ""), odd);
    EXPECT_EQ(object.value("verdict", ""), "failure");
    EXPECT_EQ(runCli({"gs1", "decode", "-"}, "3074257BF7194E4000001A85\n").status, 0);
    // Empty input still prints the header row, so a reader of the table finds its columns even
    // with no rows.
    EXPECT_EQ(runCli({"gs1", "decode", "-"}, "").out,
              "line\tepc\turi\tpure_uri\tscheme\tfilter"
              "\tcompany_prefix\treference\tserial\tkey_"
              "type\tkey\terror\n");
}

TEST(Gs1Verb, EncodesATagUri) {
    const CliRun run = runCli({"gs1", "encode", "urn:epc:tag:sgtin-96:3.0614141.812345.6789"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3074257BF7194E4000001A85\n");
    const CliRun gid = runCli({"gs1", "encode", "urn:epc:tag:gid-96:31415.271828.1414", "--json"});
    // The fields sit side by side in the EPC: header 35, then 31415 as 0007AB7, 271828 as 0425D4
    // and 1414 as 000000586.
    EXPECT_NE(gid.out.find("{\"name\":\"epc\",\"value\":\"350007AB70425D4000000586\"}"),
              std::string::npos)
        << gid.out;
}

// The values named `name` in a --json object, in order.
std::vector<std::string> jsonValues(const std::string& json, const std::string& name) {
    std::vector<std::string> found;
    // This is a plain text search, so it relies on the output having no blanks between tokens and
    // on name coming before value.
    const std::string key = "{\"name\":\"" + name + "\",\"value\":\"";
    std::istringstream lines(json);
    for (std::string line; std::getline(lines, line);) {
        // Only the "values" of each object, not its "fields".
        const auto values = line.find("\"values\":");
        // A line without "values" is searched from its start; otherwise the search begins there
        // and takes each match in turn.
        for (auto at = line.find(key, values == std::string::npos ? 0 : values);
             at != std::string::npos; at = line.find(key, at + 1)) {
            const auto from = at + key.size();
            // The value ends at the next quote, so this suits numbers, EPCs, URIs and result words
            // but not text with escaped quotes.
            found.push_back(line.substr(from, line.find('"', from) - from));
        }
    }
    return found;
}

// A ledger file of a test's own.
struct TempLedger {
    TempLedger() {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X characters.
        char name[] = "/tmp/orvanta-gs1-cli-XXXXXX";
        dir = mkdtemp(name);
        path = dir + "/ledger.sqlite";
        // The ledger is created up front, so the commands under test are given a file that already
        // exists.
        EXPECT_TRUE(ledger::openLedger(path, nullptr, ledger::kDefaultTimeoutSeconds,
                                       ledger::LedgerAccess::Create));
    }
    // Removes the whole directory, and with it whatever SQLite left beside the ledger. The object
    // must therefore outlive every run that uses its path.
    ~TempLedger() { std::filesystem::remove_all(dir); }
    std::string dir, path;
};

TEST(Gs1Verb, IssuesTagsOfOneGtinWithConsecutiveSerialsOnTheTagStream) {
    const TempLedger ledger;
    const CliRun run = runCli({"--reader",
                               "sim:stream:dwell=200,gap=50,latency=0",
                               "--json",
                               "issue",
                               "--ledger",
                               ledger.path,
                               "--range",
                               "shirts",
                               "--station",
                               "line-1",
                               "--gtin",
                               "80614141123458",
                               "--company-prefix-length",
                               "7",
                               "--filter",
                               "3",
                               "--first-serial",
                               "6789",
                               "--count",
                               "3"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Every attempt that wrote names its serial; a tag seen again (the one written last) none.
    std::vector<std::string> serials;
    const auto results = jsonValues(run.out, "result");
    const auto all = jsonValues(run.out, "serial");
    // The two lists differ in length, as skipped and failed attempts carry no serial. The index
    // moves only past results that have one: for written, skipped, written it reads entries 0 and
    // 1.
    std::size_t at = 0;
    for (const auto& result : results) {
        if (result == "written" || result == "unknown")
            serials.push_back(all.at(at));
        if (result != "skipped" && result != "failed")
            ++at;
    }
    EXPECT_EQ(serials, (std::vector<std::string>{"6789", "6790", "6791"})) << run.out;
    EXPECT_EQ(jsonValues(run.out, "uri").front(), "urn:epc:tag:sgtin-96:3.0614141.812345.6789");
    // Three tags from 6789 end at 6791, so the next is 6792, which is 1A88 in hexadecimal. The
    // list has one element because it is reported once for the run.
    EXPECT_EQ(jsonValues(run.out, "next_epc"),
              (std::vector<std::string>{"3074257BF7194E4000001A88"}));

    // The ledger lists every row with its GTIN and serial.
    const CliRun rows = runCli({"ledger", "export", "--ledger", ledger.path, "--range", "shirts"});
    // rfind with position 0 matches only at the very start, so this checks that the header is the
    // first line.
    EXPECT_EQ(rows.out.rfind(
                  "time,station,range,epc_before,epc_written,result,gtin,serial,locked\r\n", 0),
              0u)
        << rows.out;
    // The text starts at the comma after the time, the one column that changes from run to run.
    EXPECT_NE(rows.out.find(",line-1,shirts,E2000017220B018914702C9B,3074257BF7194E4000001A85,"
                            "written,80614141123458,6789,no\r\n"),
              std::string::npos)
        << rows.out;
    for (const char* serial : {"6790", "6791"}) {
        EXPECT_NE(rows.out.find(std::string(",written,80614141123458,") + serial + ",no\r\n"),
                  std::string::npos)
            << rows.out;
    }

    // Another run continues the range where it stands: the next serials, then --count is
    // checked against what is left from there.
    const CliRun more = runCli({"--reader", "sim:stream:dwell=200,gap=50,latency=0", "issue",
                                "--ledger", ledger.path, "--range", "shirts", "--gtin",
                                "80614141123458", "--filter", "3", "--count", "2"});
    EXPECT_EQ(more.status, 0) << more.err;
    // The first run used 6789 to 6791, so these two tags take 6792 and 6793 and leave 6794,
    // although no first serial was given.
    EXPECT_NE(more.err.find("2 written, 0 unknown, next serial 6794 of GTIN 80614141123458"),
              std::string::npos)
        << more.err;
    // A serial typed again that the ledger has issued is refused, naming it.
    const CliRun again = runCli({"--lang", "en", "--reader", "sim:stream", "write-epc", "--ledger",
                                 ledger.path, "--range", "shirts", "--gtin", "80614141123458",
                                 "--filter", "3", "--first-serial", "6790"});
    // Serial 6790 is the second tag of the first run, 1A86 in hexadecimal. Reusing it is a mistake
    // in the input, hence 2.
    EXPECT_EQ(again.status, 2) << again.err;
    EXPECT_NE(again.err.find("EPC 3074257BF7194E4000001A86 was already issued"), std::string::npos)
        << again.err;
}

TEST(Gs1Verb, IssuingRefusesARangeBeforeAnythingIsSent) {
    // The third row asks for three serials from 274877906942, but only that one and 274877906943,
    // the largest 38-bit number, are left. A range has to fit as a whole before its first tag is
    // written.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--gtin", "80614141123457"}, "check digit 7 is wrong"},
        {{"--gtin", "80614141123458", "--company-prefix-length", "5"}, "company prefix length 5"},
        {{"--gtin", "80614141123458", "--first-serial", "274877906942", "--count", "3"},
         "3 tags from serial 274877906942 run past 274877906943"},
        {{"--gtin", "80614141123458", "--filter", "8"}, "filter 8: 0 to 7"},
        // Neither a serial nor an EPC, on a new range: a range is made from its first number.
        {{"--gtin", "80614141123458"}, "has no range default: name its first EPC with --epc"},
    };
    for (const auto& c : cases) {
        // A new ledger for each row keeps the range unused; the last row depends on that, since a
        // range already begun would supply the next serial itself.
        const TempLedger ledger;
        std::vector<std::string> args{"--lang", "en",    "--reader", "sim:stream",
                                      "--echo", "issue", "--ledger", ledger.path};
        // The options of the row go after issue, as they belong to the verb and not to the tool.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << c.message << ": " << run.err;
        EXPECT_EQ(run.out.find("发送"), std::string::npos) << c.message;  // nothing echoed
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace orvanta::cli::test
