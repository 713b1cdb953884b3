// The JSON writer: every text becomes a valid JSON string, whatever bytes a reader answered, and
// the fields a command changes carry the names scripts read, not the window's control names.
#include "cli/json_output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orvanta::cli {
namespace {

TEST(JsonOutput, Strings) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"", "\"\""},
        {"读取版本号成功   01:02:03 PM", "\"读取版本号成功   01:02:03 PM\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\r\n\t", "\"\\r\\n\\t\""},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},  // DEL may stand
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // four bytes, U+1F600
        // Not UTF-8: a lone continuation byte, a cut sequence, an overlong form, a surrogate,
        // a byte that never occurs, beyond U+10FFFF.
        {"a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"\xE4\xBD", "\"\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xFF", "\"\xEF\xBF\xBD\""},
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

TEST(JsonOutput, OneObjectPerCommand) {
    link::Outcome outcome;
    outcome.verdict = link::Verdict::Failure;
    outcome.log = {"设置失败   01:02:03 PM", "卡不存在\r\n"};
    outcome.fields = {{"Edit54", "E2000001"}};
    outcome.values = {{"epc", "E2000000"}, {"epc", "E2000001"}};
    std::ostringstream out;
    writeJson(out, "write-epc", outcome);
    EXPECT_EQ(out.str(),
              "{\"verb\":\"write-epc\",\"verdict\":\"failure\",\"exit\":1,"
              "\"log\":[\"设置失败   01:02:03 PM\",\"卡不存在\",\"\"],"
              "\"fields\":[{\"name\":\"next_epc\",\"value\":\"E2000001\"}],"
              "\"values\":[{\"name\":\"epc\",\"value\":\"E2000000\"},"
              "{\"name\":\"epc\",\"value\":\"E2000001\"}],\"error\":\"\"}\n");
}

}  // namespace
}  // namespace orvanta::cli
