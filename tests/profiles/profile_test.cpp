// Profile files: what is refused before anything is sent, and with which message.
#include <gtest/gtest.h>

#include <algorithm>

#include "pages/input_text.h"
#include "profiles/profile.h"
#include "profiles/profile_apply.h"
#include "profiles/profile_check.h"
#include "texts/texts.h"

namespace orvanta::profiles::test {
namespace {

// Stands in for the process environment, so results don't depend on the machine running the tests.
// Names not listed, such as NOPE, count as unset. BAD_PW is set but holds a Z, which is no hex
// digit, so it gets past the lookup and is refused as a value.
std::optional<std::string> environment(const std::string& name) {
    if (name == "LOT_PW")
        return std::string("secret");
    if (name == "READ_MODE_PASSWORD")
        return std::string("12 34 56 78");
    if (name == "BAD_PW")
        return std::string("12 34 5Z 78");
    return std::nullopt;
}

// Takes what goes between the brackets: one entry, several parted by commas, or nothing for an
// empty list. Text that is no object, such as 3, is passed through as it is, which the refusal
// cases rely on.
std::string wrapped(const std::string& settings) {
    return R"({"orvanta_profile": 1, "name": "lot", "settings": [)" + settings + "]}";
}

// The catalogue's English for the life of the object; Chinese, the default, after it.
struct EnglishTexts {
    // The language is shared by the whole process, so a test that leaves it changed would alter
    // the messages of the tests after it. Restoring it in the destructor also covers a test left
    // early by ASSERT_.
    EnglishTexts() { text::setLanguage(text::Language::English); }
    ~EnglishTexts() { text::setLanguage(text::Language::Chinese); }
};

// The reader's present address is fixed at 00. Secrets are required by default, so an unset
// variable is a refusal unless a test passes Secrets::Named.
link::Result<PreparedProfile> prepare(const std::string& text,
                                      Secrets secrets = Secrets::Required) {
    return prepareProfileText(text, "00", environment, secrets);
}

// Runs each faulty text through preparation and looks for pieces of the message, not the whole, so
// wording around them may change. English is set first because the pieces are English.
TEST(ProfileRefusals, EachKindNamesWhereAndWhy) {
    const EnglishTexts english;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> said;  // every piece must be in the message
    };
    const Case cases[] = {
        {"syntax",
         "{\"orvanta_profile\": 1,\n  \"name\": \"lot\",\n  \"settings\": [}\n",
         {"line 3, column 16", "syntax error"}},
        {"empty file", "", {"line 1, column 1"}},
        {"not text", "\xff\xfe{", {"line 1, column 1: syntax error while parsing value"}},
        {"not an object", "[1]", {"a profile is a JSON object, not array"}},
        {"no version", R"({"name": "x", "settings": []})", {"\"orvanta_profile\" must be"}},
        {"newer version",
         R"({"orvanta_profile": 2, "name": "x", "settings": []})",
         {"format version 1"}},
        {"unknown key",
         R"({"orvanta_profile": 1, "name": "x", "settings": [], "x": 1})",
         {"unknown key \"x\""}},
        {"no name", R"({"orvanta_profile": 1, "name": "", "settings": []})", {"\"name\""}},
        {"no settings", wrapped(""), {"\"settings\" is empty"}},
        {"entry no object", wrapped("3"), {"settings[0]", "must be an object"}},
        {"unknown verb", wrapped(R"({"verb": "warp"})"), {"settings[0] (warp): unknown verb"}},
        {"factory reset",
         wrapped(R"({"verb": "rf-power"}, {"verb": "factory-reset"})"),
         {"settings[1] (factory-reset): not allowed in a profile", "factory"}},
        {"serial number",
         wrapped(R"({"verb": "set-serial"})"),
         {"not allowed", "belongs to one reader"}},
        {"usb switch", wrapped(R"({"verb": "usb-serial"})"), {"not allowed", "leaves the USB bus"}},
        {"tag write", wrapped(R"({"verb": "read-epc"})"), {"not allowed", "card or tag"}},
        {"a read", wrapped(R"({"verb": "version"})"), {"not allowed", "sets nothing"}},
        {"unknown input",
         wrapped(R"({"verb": "rf-power", "inputs": {"power": "7"}})"),
         {"settings[0] (rf-power): unknown input \"power\""}},
        {"number not text",
         wrapped(R"({"verb": "rf-power", "inputs": {"value": 7}})"),
         {"input \"value\": must be text in quotes, not number"}},
        {"value refused",
         wrapped(R"({"verb": "rf-power", "inputs": {"value": "7x"}})"),
         {"settings[0] (rf-power): ", "--value", "7x"}},
        {"flag refused",
         wrapped(R"({"verb": "set-format", "inputs": {"cr": "maybe"}})"),
         {"settings[0] (set-format): ", "--cr", "maybe"}},
        {"password in file",
         wrapped(R"({"verb": "wifi-set", "inputs": {"name": "n", "password": "pw"}})"),
         {"input \"password\"", "never stands in the file"}},
        {"password unnamed",
         wrapped(R"({"verb": "wifi-set", "inputs": {"name": "n"}})"),
         {"\"password-env\" must name"}},
        {"variable unset",
         wrapped(R"({"verb": "wifi-set", "inputs": {"name": "n", "password-env": "NOPE"}})"),
         {"the environment variable NOPE is not set"}},
        {"variable name",
         wrapped(R"({"verb": "wifi-set", "inputs": {"password-env": "a b"}})"),
         {"no environment variable name"}},
        {"read-mode password in file",
         wrapped(R"({"verb": "read-mode", "inputs": {"mode": "sector", "password": "12345678"}})"),
         {"settings[0] (read-mode), input \"password\"", "never stands in the file"}},
        {"read-mode variable unset",
         wrapped(R"({"verb": "read-mode", "inputs": {"mode": "sector", "password-env": "NOPE"}})"),
         {"input \"password-env\"", "the environment variable NOPE is not set"}},
        {"read-mode variable's value refused",
         wrapped(
             R"({"verb": "read-mode", "inputs": {"mode": "sector", "password-env": "BAD_PW"}})"),
         {"settings[0] (read-mode): ", "--password"}},
        {"address twice",
         wrapped(R"({"verb": "set-address"}, {"verb": "set-address", "inputs":
                     {"new-address": "02"}})"),
         {"settings[1] (set-address)", "set once", "settings[0] (set-address) sets it"}},
        {"address not followed",
         wrapped(R"({"verb": "set-address", "inputs": {"new-address": "50"}})"),
         {"settings[0] (set-address), input \"new-address\""}},
    };
    for (const auto& c : cases) {
        const auto prepared = prepare(c.text);
        // ASSERT_ rather than EXPECT_, because the error read next exists only if the text was
        // refused. A text wrongly accepted therefore ends the test, and the cases after it don't
        // run.
        ASSERT_FALSE(prepared) << c.what;
        // As the command line shows it: a field by its option.
        const std::string said =
            pages::shownRefusal(prepared.error(), pages::Audience::CommandLine);
        // Messages carry no bytes of the file that may not be text.
        EXPECT_EQ(said.find('\xff'), std::string::npos) << c.what;
        // Nor a password they refuse.
        EXPECT_EQ(said.find("12345678"), std::string::npos) << c.what;
        // 5Z is the faulty part of BAD_PW's value. Other refused values, such as 7x, are quoted in
        // the message, so a password must be kept out of that general pattern.
        EXPECT_EQ(said.find("5Z"), std::string::npos) << c.what;
        // Each piece is searched for on its own, so their order in the message doesn't matter.
        for (const auto& piece : c.said)
            EXPECT_NE(said.find(piece), std::string::npos)
                << c.what << ": " << said << " lacks " << piece;
    }
}

// The same text is refused as "variable unset" when secrets are required. With Secrets::Named it
// is enough that the variable is named, so a profile can be checked on a machine that doesn't hold
// the password.
TEST(ProfileCheck, AMissingSecretIsANoteWhenOnlyChecking) {
    const EnglishTexts english;
    const auto prepared =
        prepare(wrapped(R"({"verb": "wifi-set", "inputs": {"name": "n", "password-env": "NOPE"}})"),
                Secrets::Named);
    ASSERT_TRUE(prepared) << prepared.error();
    // ASSERT_ guards the access to the first note below.
    ASSERT_EQ(prepared->notes.size(), 1u);
    EXPECT_NE(prepared->notes[0].find("NOPE is not set here"), std::string::npos);
}

// The address moves to the end and the other settings keep their order among themselves. Entries
// without inputs are accepted here too.
TEST(ProfileCheck, TheAddressGoesLastWhereverItStands) {
    const auto prepared = prepare(wrapped(
        R"({"verb": "set-address", "inputs": {"new-address": "03"}}, {"verb": "rf-power"},
           {"verb": "prefix"})"));
    ASSERT_TRUE(prepared) << prepared.error();
    std::vector<std::string> order;
    // Joins verb and place in the file, so one comparison checks both the sending order and that
    // each step keeps its original index. The address, written first, comes out last as
    // set-address@0, and a message about it still points to settings[0].
    for (const auto& step : prepared->steps)
        order.push_back(step.verb + "@" + std::to_string(step.index));
    EXPECT_EQ(order, (std::vector<std::string>{"rf-power@1", "prefix@2", "set-address@0"}));
    EXPECT_EQ(prepared->newAddress, "03");
}

// A few messages that matter most, in both languages: where a refusal points and how an apply
// ends.
TEST(ProfileTexts, KeyMessagesSpeakTheChosenLanguage) {
    // An accepted text gives "(accepted)" instead of reading an error that isn't there, so the
    // comparison below fails with a readable value.
    const auto refusal = [](const std::string& text) {
        const auto prepared = prepare(text);
        return prepared ? std::string("(accepted)")
                        : pages::shownRefusal(prepared.error(), pages::Audience::CommandLine);
    };
    // These results are built by hand, with no reader involved, since the summary is made from the
    // profile and the result alone. The name and two empty steps are enough for "lot" and "2
    // settings".
    PreparedProfile lot;
    lot.profile.name = "lot";
    ApplyResult applied;
    applied.steps.resize(2);
    applied.report.serial = "0000000000000007";
    ApplyResult failed = applied;
    failed.firstFailed = "settings[1] (rf-power)";
    ApplyResult differs = applied;
    // kReadBack takes the place of a setting's name in firstFailed. It selects the sentence about
    // reading back, where a name such as settings[1] (rf-power) gives "failed".
    differs.firstFailed = kReadBack;
    struct Case {
        const char* what;
        // A function and not a finished string: the message has to be built after the language is
        // chosen, once for each language. The lambdas hold references to the locals above, which
        // live until the test ends.
        std::function<std::string()> message;
        std::string zh;  // what the message starts with
        std::string en;
    };
    // In the syntax case the second line is a blank, "name" with its quotes in columns 2 to 7, the
    // colon in 8, a blank in 9 and the brace in 10. The place is given in both languages, while
    // the parser's own words after it stay English.
    const Case cases[] = {
        {"unset variable",
         [&] {
             return refusal(wrapped(
                 R"({"verb": "wifi-set", "inputs": {"name": "n", "password-env": "NOPE"}})"));
         },
         "settings[0] (wifi-set)，输入“password-env”：环境变量 NOPE 未设置",
         "settings[0] (wifi-set), input \"password-env\": the environment variable NOPE is not "
         "set"},
        {"value the verb refuses",
         [&] { return refusal(wrapped(R"({"verb": "rf-power", "inputs": {"value": "7x"}})")); },
         "settings[0] (rf-power)：--value", "settings[0] (rf-power): --value"},
        {"syntax", [&] { return refusal("{\"orvanta_profile\": 1,\n \"name\": }"); },
         "不是有效的JSON（第 2 行第 10 列）：syntax error",
         "not valid JSON at line 2, column 10: syntax error"},
        {"applied", [&] { return applySummary(lot, applied); },
         "配置方案“lot”已应用：2 项设置，读回一致，读卡器 0000000000000007",
         "profile \"lot\" applied: 2 settings, read back as set, reader 0000000000000007"},
        {"failed", [&] { return applySummary(lot, failed); },
         "配置方案“lot”未应用：settings[1] (rf-power) 失败",
         "profile \"lot\" not applied: settings[1] (rf-power) failed"},
        {"read back otherwise", [&] { return applySummary(lot, differs); },
         "配置方案“lot”未应用：读卡器读回的设置与配置方案不一致",
         "profile \"lot\" not applied: the reader does not read back as set"},
    };
    for (const Case& c : cases) {
        for (const auto language : {text::Language::Chinese, text::Language::English}) {
            text::setLanguage(language);
            const std::string& wanted = language == text::Language::English ? c.en : c.zh;
            const std::string said = c.message();
            // Compares only the beginning, because some messages go on, for instance with the
            // parser's explanation. The size counts bytes, and taking the whole length of the
            // wanted text can't cut one of its Chinese characters in two. A message that is too
            // short just compares unequal.
            EXPECT_EQ(said.substr(0, wanted.size()), wanted) << c.what;
        }
    }
    // The loop ends in English, so the default is put back for the tests that follow. EXPECT_ in
    // the loop doesn't return early, so this line is reached after a mismatch too.
    text::setLanguage(text::Language::Chinese);
}

TEST(ProfileFile, TemplateWritesReadsAndChecks) {
    const Profile made = templateProfile();
    // The template already puts the address where preparation would move it, so file order and
    // sending order agree on it.
    EXPECT_EQ(made.settings.back().verb, "set-address");
    const auto read = parseProfile(profileText(made));
    ASSERT_TRUE(read) << read.error();
    // Equal hashes show that writing the template and parsing it again loses no setting.
    EXPECT_EQ(profileHash(*read), profileHash(made));
    // Secrets::Named, so that a password variable this environment doesn't know can't make the
    // template fail.
    const auto checked = prepareProfile(*read, "00", environment, Secrets::Named);
    ASSERT_TRUE(checked) << checked.error();
    // Every verb the catalogue marks, once.
    std::size_t marked = 0;
    // Adds 1 for each catalogue entry that may stand in a profile. A newly marked verb that the
    // template leaves out makes the two counts differ.
    for (const auto& c : pages::catalogue())
        marked += c.profile != pages::ProfileUse::No;
    EXPECT_EQ(checked->steps.size(), marked);
    // A password only as the variable that holds it.
    for (const auto& setting : made.settings)
        EXPECT_FALSE(setting.inputs.contains("password")) << setting.verb;
    // Searches the settings by their verb. The check after it must come before the iterator is
    // used, as the end can't be dereferenced.
    const auto readMode = std::ranges::find(made.settings, "read-mode", &Setting::verb);
    ASSERT_NE(readMode, made.settings.end());
    EXPECT_EQ(readMode->inputs.at("password-env"), "READ_MODE_PASSWORD");
}

// Text b holds the same setting as a, with other spacing, line breaks and key order, and must hash
// the same. Text c changes only the value from 7 to 8 and must not.
TEST(ProfileFile, HashFollowsTheSettingsNotTheLayout) {
    const std::string a = wrapped(R"({"verb": "rf-power", "inputs": {"value": "7"}})");
    const std::string b =
        "{\n \"settings\": [ {\"inputs\": {\"value\": \"7\"},\n \"verb\": "
        "\"rf-power\"} ],\n \"name\": \"lot\", \"orvanta_profile\": 1 }";
    const std::string c = wrapped(R"({"verb": "rf-power", "inputs": {"value": "8"}})");
    // Hashes the parsed profile, not the text. The result is used unchecked, so the texts given
    // here must parse.
    const auto hash = [](const std::string& text) { return profileHash(*parseProfile(text)); };
    EXPECT_EQ(hash(a), hash(b));
    EXPECT_NE(hash(a), hash(c));
    EXPECT_EQ(hash(a).size(), 64u);
}

}  // namespace
}  // namespace orvanta::profiles::test
