// The offline GS1 helper, run as a technician runs it.
#include <gtest/gtest.h>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

TEST(Gs1Verb, DecodesAnEpcIntoItsUrisAndFields) {
    const CliRun run = runCli({"gs1", "decode", "30 74 25 7b f7 19 4e 40 00 00 1a 85"});
    EXPECT_EQ(run.status, 0) << run.err;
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
    EXPECT_NE(json.out.find("{\"name\":\"sscc\",\"value\":\"106141412345678908\"}"),
              std::string::npos);
}

TEST(Gs1Verb, ExitStatusSaysWhatWasWrong) {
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
    const CliRun json = runCli({"--json", "gs1", "decode", "E20051289301141740112200"});
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"verdict\":\"failure\""), std::string::npos) << json.out;
}

TEST(Gs1Verb, EncodesATagUri) {
    const CliRun run = runCli({"gs1", "encode", "urn:epc:tag:sgtin-96:3.0614141.812345.6789"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3074257BF7194E4000001A85\n");
    const CliRun gid = runCli({"gs1", "encode", "urn:epc:tag:gid-96:31415.271828.1414", "--json"});
    EXPECT_NE(gid.out.find("{\"name\":\"epc\",\"value\":\"350007AB70425D4000000586\"}"),
              std::string::npos)
        << gid.out;
}

}  // namespace
}  // namespace orvanta::cli::test
