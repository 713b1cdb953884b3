// The text catalogue: both languages complete, every id the sources name present, language choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "link/codec/error_texts.h"
#include "texts/texts.h"

namespace orvanta::text {
namespace {

TEST(TextsTest, EveryRowHasBothLanguagesAndAUniqueId) {
    // Views are enough here: the set only lives while the catalogue's own ids are being walked.
    std::set<std::string_view> ids;
    for (const Entry& e : allTexts()) {
        EXPECT_TRUE(ids.insert(e.id).second) << "twice: " << e.id;
        // This row may have empty texts, as code 00 has no reason to show; its id has already been
        // checked for uniqueness.
        if (e.id == "falsereason.00")
            continue;
        EXPECT_FALSE(e.zh.empty()) << e.id;
        EXPECT_FALSE(e.en.empty()) << e.id;
        EXPECT_FALSE(hasChinese(e.en)) << e.id << ": " << e.en;
    }
}

// Every say("id") in the sources names a row of the catalogue (ids built at run time aside).
TEST(TextsTest, EveryIdTheSourcesNameIsInTheCatalogue) {
    // Owned strings, because the lookup below uses the std::string taken from a match.
    std::set<std::string> known;
    for (const Entry& e : allTexts())
        known.emplace(e.id);
    // Group 1 is the id. The literal must be followed by a comma or a closing bracket, so an id
    // joined together with + is not matched. The re delimiter is needed because the pattern itself
    // contains a bracket followed by a quote, which would end a plain raw string.
    const std::regex call(R"re(say\(\s*"([^"]+)"\s*[,)])re");
    int seen = 0;
    for (const char* folder : {"link", "pages", "cli", "app", "sim", "ledger", "profiles"}) {
        const std::filesystem::path root = std::filesystem::path(ORVANTA_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(root))
            continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
            const auto ext = file.path().extension();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(file.path());
            std::stringstream buffer;
            buffer << in.rdbuf();
            // Read whole, so a call broken over two lines still matches, and kept in a named
            // string because the regex iterators point into it.
            const std::string source = buffer.str();
            for (std::sregex_iterator m(source.begin(), source.end(), call), end; m != end; ++m) {
                ++seen;
                EXPECT_TRUE(known.count((*m)[1].str()))
                    << file.path() << " names " << (*m)[1].str();
            }
        }
    }
    // Missing folders are skipped, so a wrong source root would otherwise pass without checking a
    // single id.
    EXPECT_GT(seen, 10);
}

TEST(TextsTest, SaysTheChosenLanguageAndFillsArguments) {
    setLanguage(Language::English);
    EXPECT_EQ(say("link.epc-too-long", {"62"}), "The EPC or the step is longer than 62 bytes");
    EXPECT_EQ(link::falsereason("83"), "No card....");
    setLanguage(Language::Chinese);
    EXPECT_EQ(say("link.epc-too-long", {"62"}), "EPC或累加值超过62字节");
    EXPECT_EQ(link::noAnswerText(), "通讯错误，没有接收到数据..   ");
    EXPECT_EQ(link::falsereason("8c"), "");  // codes compare exactly
    // An unknown id comes back in square brackets instead of as an empty text.
    EXPECT_EQ(say("no.such.id"), "[no.such.id]");
}

// The first non-empty value of LANGUAGE, LC_ALL and LANG decides. A German LC_ALL therefore gives
// Chinese although LANG is English, while empty strings are passed over and let en_GB count.
TEST(TextsTest, TheEnvironmentChoosesEnglishOnlyForAnEnglishLocale) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lang;
        Language expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "C.UTF-8", Language::Chinese},
        {nullptr, nullptr, "POSIX", Language::Chinese},
        {nullptr, nullptr, nullptr, Language::Chinese},
        {nullptr, "de_DE.UTF-8", "en_GB.UTF-8", Language::Chinese},
        {"en", "zh_CN.UTF-8", nullptr, Language::English},
        {"", "", "en_GB", Language::English},
    };
    for (const Case& c : cases) {
        // Being static, it can be read by the lambda without a capture, which keeps the lambda
        // convertible to a plain function pointer. It must point at the current row before the
        // lookup runs.
        static const Case* current;
        current = &c;
        const EnvLookup lookup = [](const char* name) -> const char* {
            const std::string_view n(name);
            return n == "LANGUAGE" ? current->language
                   : n == "LC_ALL" ? current->lcAll
                   : n == "LANG"   ? current->lang
                                   : nullptr;
        };
        EXPECT_EQ(languageFromEnvironment(lookup), c.expected)
            << (c.lang ? c.lang : "-") << " " << (c.lcAll ? c.lcAll : "-");
    }
    EXPECT_EQ(parseLanguage("en"), Language::English);
    EXPECT_EQ(parseLanguage("zh"), Language::Chinese);
    // An unknown name gives no language here, whereas an unknown locale falls back to Chinese.
    EXPECT_FALSE(parseLanguage("fr"));
}

}  // namespace
}  // namespace orvanta::text
