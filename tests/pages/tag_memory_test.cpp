// Tag memory page logic without a reader: banks and lock actions as typed, the words' table, what
// a confirmation names.
#include <gtest/gtest.h>

#include "pages/command.h"
#include "pages/tag_memory.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using link::LockAction;
using link::MemoryBank;

// A bank may be typed as its digit, with or without a leading zero, as its English name in either
// case, or as a list entry that starts with the two-digit number.
TEST(TagMemoryPage, BanksAsTypedOrChosen) {
    const std::pair<const char*, MemoryBank> accepted[] = {
        {"0", MemoryBank::Reserved},     {"01", MemoryBank::Epc},
        {"TID", MemoryBank::Tid},        {"user", MemoryBank::User},
        {"03 用户区", MemoryBank::User}, {"00 reserved", MemoryBank::Reserved}};
    for (const auto& [typed, bank] : accepted) {
        const auto got = bankInput(typed);
        ASSERT_TRUE(got) << typed;
        EXPECT_EQ(*got, bank) << typed;
    }
    // The match is strict: no longer word, no leading blank, no number past 3, and no Chinese name
    // without its number.
    for (const char* typed : {"", "4", "04", "epcs", " 1", "保留区"})
        EXPECT_FALSE(bankInput(typed)) << typed;
}

TEST(TagMemoryPage, LockChoiceAndWhatCanNeverBeUndone) {
    const auto choice = lockChoiceInput(
        {{"epc", "perma-lock"}, {"access-password", "lock"}, {"user", "perma-unlock"}});
    ASSERT_TRUE(choice) << choice.error();
    // The upper ten bits are the mask and the lower ten the actions, two bits each for kill,
    // access, EPC, TID and user. Here the mask is 00 11 11 00 11 and the actions are 00 10 11 00
    // 01: lock is 10, perma-lock 11, perma-unlock 01.
    EXPECT_EQ(link::lockPayload(*choice), 0x3CCB1u);
    text::setLanguage(text::Language::English);
    // The plain lock on the access password is left out, as it can be undone.
    EXPECT_EQ(permanentText(*choice),
              "permanently lock the EPC bank and permanently unlock the user bank");
    // The language is a global setting, so it has to be switched back before the Chinese text is
    // compared.
    text::setLanguage(text::Language::Chinese);
    EXPECT_EQ(permanentText(*choice), "永久锁定EPC区、永久解锁用户区");
    EXPECT_EQ(permanentText(*lockChoiceInput({{"tid", "lock"}})), "");
    EXPECT_FALSE(lockChoiceInput({}));
    // Actions are matched by case, unlike the bank names.
    EXPECT_FALSE(lockChoiceInput({{"kill-password", "Lock"}}));
}

TEST(TagMemoryPage, WordsAsTableRows) {
    // Addresses count words, not bytes, so the row after 00FF is 0100. Bytes without a printable
    // character, here 0A and 7F, show as dots.
    const auto rows = wordRows(0x00FF, "4869 0A7F 2121");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].address, "00FF");
    EXPECT_EQ(rows[0].hex, "4869");
    EXPECT_EQ(rows[0].ascii, "Hi");
    EXPECT_EQ(rows[1].address, "0100");
    EXPECT_EQ(rows[1].ascii, "..");
    EXPECT_EQ(rows[2].ascii, "!!");
    EXPECT_TRUE(wordRows(0, "").empty());
}

// A password refused names its field and never shows what was typed.
TEST(TagMemoryPage, APasswordRefusedIsNotShown) {
    const struct {
        const char *verb, *input;
    } secrets[] = {{"tag-read", "password"},
                   {"tag-password", "new-access"},
                   {"tag-password", "new-kill"},
                   {"tag-kill", "kill-password"}};
    for (const auto& s : secrets) {
        // None of these is exactly eight hexadecimal digits: one holds letters outside the range,
        // the others have ten, three and seven digits.
        for (const char* typed : {"1122zz33", "1234567890", "123", "11 22 33 4"}) {
            Inputs in{{"bank", "3"}, {"count", "1"}, {"yes", "1"}, {s.input, typed}};
            // The refusal comes while the job is prepared, before a reader is involved.
            const auto job = findVerb(s.verb)->prepare(in, "00");
            ASSERT_FALSE(job) << s.verb << " " << typed;
            EXPECT_EQ(job.error().find(typed), std::string::npos) << job.error();
        }
    }
}

}  // namespace
}  // namespace orvanta::pages
