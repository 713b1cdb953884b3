// The catalogue: unique verbs and buttons, inputs named and defaulted.
#include <set>

#include "pages/command.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

TEST(Catalogue, VerbsAndButtonsAreUniqueAndComplete) {
    std::set<std::string> verbs, buttons;
    for (const auto& c : catalogue()) {
        EXPECT_TRUE(verbs.insert(c.verb).second) << c.verb;
        if (!c.button.empty())
            EXPECT_TRUE(buttons.insert(c.button).second) << c.button;
        EXPECT_FALSE(c.help.empty()) << c.verb;
        EXPECT_TRUE(c.prepare) << c.verb;
        // Every input comes from a control, except those only the command line has.
        // (The window chooses the ledger, range and station in a dialog of its own, and waits on
        // the ledger for the default time.) (The window confirms a permanent lock or a kill in a
        // dialog: --yes.)
        std::set<std::string> lineOnly{"issue --count", "issue --attempts", "tag-lock --yes",
                                       "tag-kill --yes"};
        for (const char* verb : {"write-epc", "issue"}) {
            for (const char* input : {"record", "ledger", "range", "station", "ledger-timeout"})
                lineOnly.insert(std::string(verb) + " --" + input);
        }
        for (const auto& in : c.inputs) {
            EXPECT_EQ(in.control.empty(), lineOnly.count(c.verb + " --" + in.name) == 1)
                << c.verb << " " << in.name;
        }
    }
    for (const char* b :
         {"Button24", "Button25", "Button27", "Button28", "Button64", "Button57", "Button63",
          "Button30", "Button35", "Button41", "Button51", "Button56", "Button58", "Button60",
          "Button61", "Button59", "Button62", "Button43", "Button50", "Button65", "Button66",
          "Button67", "Button69", "Button71", "Button75", "Button76"}) {
        EXPECT_NE(findButton(b), nullptr) << b;
    }
    EXPECT_EQ(findVerb("no-such-verb"), nullptr);
}

TEST(Catalogue, DefaultsFillOnlyWhatIsMissing) {
    const Command& c = *findVerb("set-format");
    const Inputs in = withDefaults(c, {{"length", "5"}});
    EXPECT_EQ(inputText(in, "length"), "5");
    EXPECT_EQ(inputText(in, "cr"), "1");
    EXPECT_EQ(inputText(in, "format"), "0F");  // the code of the window's default choice
}

}  // namespace
}  // namespace orvanta::pages::test
