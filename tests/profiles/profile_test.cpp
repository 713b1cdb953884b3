// Profile files: what is refused before anything is sent, and with which message.
#include <gtest/gtest.h>

#include "profiles/profile.h"
#include "profiles/profile_check.h"

namespace orvanta::profiles::test {
namespace {

std::optional<std::string> environment(const std::string& name) {
    if (name == "LOT_PW")
        return std::string("secret");
    return std::nullopt;
}

std::string wrapped(const std::string& settings) {
    return R"({"orvanta_profile": 1, "name": "lot", "settings": [)" + settings + "]}";
}

link::Result<PreparedProfile> prepare(const std::string& text,
                                      Secrets secrets = Secrets::Required) {
    return prepareProfileText(text, "00", environment, secrets);
}

TEST(ProfileRefusals, EachKindNamesWhereAndWhy) {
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
        ASSERT_FALSE(prepared) << c.what;
        // Messages carry no bytes of the file that may not be text.
        EXPECT_EQ(prepared.error().find('\xff'), std::string::npos) << c.what;
        for (const auto& piece : c.said)
            EXPECT_NE(prepared.error().find(piece), std::string::npos)
                << c.what << ": " << prepared.error() << " lacks " << piece;
    }
}

TEST(ProfileCheck, AMissingSecretIsANoteWhenOnlyChecking) {
    const auto prepared =
        prepare(wrapped(R"({"verb": "wifi-set", "inputs": {"name": "n", "password-env": "NOPE"}})"),
                Secrets::Named);
    ASSERT_TRUE(prepared) << prepared.error();
    ASSERT_EQ(prepared->notes.size(), 1u);
    EXPECT_NE(prepared->notes[0].find("NOPE is not set here"), std::string::npos);
}

TEST(ProfileCheck, TheAddressGoesLastWhereverItStands) {
    const auto prepared = prepare(wrapped(
        R"({"verb": "set-address", "inputs": {"new-address": "03"}}, {"verb": "rf-power"},
           {"verb": "prefix"})"));
    ASSERT_TRUE(prepared) << prepared.error();
    std::vector<std::string> order;
    for (const auto& step : prepared->steps)
        order.push_back(step.verb + "@" + std::to_string(step.index));
    EXPECT_EQ(order, (std::vector<std::string>{"rf-power@1", "prefix@2", "set-address@0"}));
    EXPECT_EQ(prepared->newAddress, "03");
}

TEST(ProfileFile, TemplateWritesReadsAndChecks) {
    const Profile made = templateProfile();
    EXPECT_EQ(made.settings.back().verb, "set-address");
    const auto read = parseProfile(profileText(made));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(profileHash(*read), profileHash(made));
    const auto checked = prepareProfile(*read, "00", environment, Secrets::Named);
    ASSERT_TRUE(checked) << checked.error();
    // Every verb the catalogue marks, once.
    std::size_t marked = 0;
    for (const auto& c : pages::catalogue())
        marked += c.profile != pages::ProfileUse::No;
    EXPECT_EQ(checked->steps.size(), marked);
}

TEST(ProfileFile, HashFollowsTheSettingsNotTheLayout) {
    const std::string a = wrapped(R"({"verb": "rf-power", "inputs": {"value": "7"}})");
    const std::string b =
        "{\n \"settings\": [ {\"inputs\": {\"value\": \"7\"},\n \"verb\": "
        "\"rf-power\"} ],\n \"name\": \"lot\", \"orvanta_profile\": 1 }";
    const std::string c = wrapped(R"({"verb": "rf-power", "inputs": {"value": "8"}})");
    const auto hash = [](const std::string& text) { return profileHash(*parseProfile(text)); };
    EXPECT_EQ(hash(a), hash(b));
    EXPECT_NE(hash(a), hash(c));
    EXPECT_EQ(hash(a).size(), 64u);
}

}  // namespace
}  // namespace orvanta::profiles::test
