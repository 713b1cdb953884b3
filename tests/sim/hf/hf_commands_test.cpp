// Every HF command byte through the field: the answer's fields at the tool's character positions,
// and the state the command leaves behind.
#include <functional>
#include <set>
#include <vector>

#include "hf_test_util.h"
#include "link/codec/epc_step.h"

namespace orvanta::sim::test {
namespace {

// One expected piece of an answer. Two characters make a byte and the data starts at character 9,
// so a four-byte serial fills 9 to 16 and the next field starts at 17.
struct Field {
    std::size_t first;  // 1-based character of `recvdata`
    std::string text;   // expected characters from there on (to the check byte when `toCheck`)
    bool toCheck = false;
};

// One command with its scene and its expected result. The row runs on a fresh field: first the
// commands in `before`, then the command itself, then the checks of the answer, and at last the
// state.
struct Row {
    const char* name;
    std::vector<const char*> before;  // commands that set the scene
    const char* command;
    std::vector<Field> fields;  // status 00 is checked for every row
    // Left empty when the answer alone is enough; the test then skips the call.
    std::function<void(HfField&)> state = {};
};

// 32 characters, the hex text of one 16-byte block of zeros.
const std::string kZeros16(32, '0');

// Built on the first call and kept for the whole run, so the reference returned stays valid. A
// command byte newly taken by the field needs a row here, or the comparison of covered and taken
// bytes fails.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // Mifare Classic: the tool's default payloads.
        {"read",
         {},
         "20 00 04 10 FFFFFFFFFFFF",
         {{9, "12345678"},
          // blocks 16-18, then trailer 19: key A hidden, access bits, key B (readable here)
          {17, kZeros16 + kZeros16 + kZeros16 + "000000000000FF078069FFFFFFFFFFFF", true}}},
        {"write",
         {},
         "21 00 01 10 FFFFFFFFFFFF 00112233445566778899AABBCCDDEEFF",
         {{9, "12345678", true}},
         [](HfField& f) {
             // The 10 in the command is hex, so the data lands in block 16.
             EXPECT_EQ(f.mifare(kS50)->block(16),
                       (Block{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA,
                              0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
         }},
        {"init value",
         {},
         "22 00 01 FFFFFFFFFFFF 00880000",
         {{9, "12345678", true}},
         [](HfField& f) {
             // The 01 in the command names a sector here: with four blocks to a sector, sector 1
             // starts at block 4. The value block also carries that block number, hence the 4
             // given to valueBlock.
             EXPECT_EQ(f.mifare(kS50)->block(4), valueBlock({0x00, 0x88, 0x00, 0x00}, 4));
         }},
        {"add",
         {"22 00 01 FFFFFFFFFFFF 00880000"},
         "24 00 01 FFFFFFFFFFFF 00200000",
         {{9, "12345678"}, {17, "00A80000", true}},
         [](HfField& f) {
             // 88 plus 20 is A8 in hex, in the second byte and without a carry. The sum must be
             // stored in the block as well as answered. The next row subtracts the same amount,
             // and 88 less 20 gives 68.
             EXPECT_EQ(f.mifare(kS50)->block(4), valueBlock({0x00, 0xA8, 0x00, 0x00}, 4));
         }},
        {"subtract",
         {"22 00 01 FFFFFFFFFFFF 00880000"},
         "23 00 01 FFFFFFFFFFFF 00200000",
         {{9, "12345678"}, {17, "00680000", true}}},
        {"card number",
         {},
         "25 26 00",
         // the S50 and the Ultralight both answer: "several"; the S50 came first
         {{9, "01"}, {11, "12345678"}},
         [](HfField& f) { EXPECT_FALSE(f.mifare(kS50)->halted()); }},
        {"card number and halt",
         {},
         "25 52 01",
         {{11, "12345678"}},
         [](HfField& f) { EXPECT_TRUE(f.mifare(kS50)->halted()); }},
        {"halt",
         {"20 00 01 10 FFFFFFFFFFFF"},
         "06",
         {{9, "", true}},
         [](HfField& f) {
             // The read before it addressed the S50, so the halt applies to that card and the
             // Ultralight in the same field stays awake.
             EXPECT_TRUE(f.mifare(kS50)->halted());
             EXPECT_FALSE(f.ultralight(kUltralight)->halted());
         }},
        // Ultralight
        {"ultralight serial", {}, "E3 00", {{9, "04112233445566", true}}},
        {"ultralight read",
         {},
         "E0 00 00",
         {{9,
           "041122BF"
           "33445566"
           "44480000"
           "00000000"},
          {41, "04112233445566", true}}},
        {"ultralight write",
         {},
         "E1 00 01 04 11223344",
         {{9, "04112233445566", true}},
         [](HfField& f) {
             // Four bytes fill exactly one page, here page 4.
             EXPECT_EQ(f.ultralight(kUltralight)->page(4), (Page{0x11, 0x22, 0x33, 0x44}));
         }},
        // ISO 14443 B: the first B card placed answers the request and the reset
        {"type B request", {}, "09", {{9, "0C"}, {11, "5041300A1000000000008171", true}}},
        {"attrib", {}, "0B 41300A10", {{9, "00", true}}},
        {"reset", {}, "0C", {{9, "41300A10", true}}},
        {"exchange", {"0B 41300A10"}, "0D 05 00A4040000", {{9, "9000", true}}},
        {"identity card number", {}, "26", {{9, "08"}, {11, "0102030405060708", true}}},
        {"identity file number", {}, "27", {{11, "1112131415161718", true}}},
        // ISO 15693: one card, start-up flags of the page
        {"inventory",
         {},
         "10 06 00 00",
         {{9, "01"},
          {11,
           "00"
           "00"
           "78563412000104E0",
           true}}},
        {"read blocks",
         {"12 02 01 01 11223344"},
         "11 02 01 05",
         {{9, "00"}, {11, "11223344" + std::string(32, '0'), true}}},
        {"write blocks",
         {},
         "12 42 05 01 11223344",
         {{9, "", true}},
         [](HfField& f) {
             // Flags 42 in place of 02 still write the block, and the answer carries no data, as
             // the empty text up to the check byte demands.
             EXPECT_EQ(f.vicinity(kUid)->block(5), (VicinityBlock{0x11, 0x22, 0x33, 0x44}));
         }},
        {"lock block",
         {},
         "13 02 05",
         {},
         [](HfField& f) { EXPECT_TRUE(f.vicinity(kUid)->blockLocked(5)); }},
        {"select",
         {},
         "15 22 E004010012345678",
         {},
         [](HfField& f) { EXPECT_EQ(f.vicinity(kUid)->state, VicinityState::Selected); }},
        {"write AFI",
         {},
         "17 02 06",
         {},
         [](HfField& f) { EXPECT_EQ(f.vicinity(kUid)->afi(), 0x06); }},
        {"lock AFI",
         {},
         "18 02",
         {},
         [](HfField& f) { EXPECT_TRUE(f.vicinity(kUid)->afiLocked()); }},
        {"write DSFID",
         {},
         "19 02 08",
         {},
         [](HfField& f) { EXPECT_EQ(f.vicinity(kUid)->dsfid(), 0x08); }},
        {"lock DSFID",
         {},
         "1A 02",
         {},
         [](HfField& f) { EXPECT_TRUE(f.vicinity(kUid)->dsfidLocked()); }},
        {"system information",
         {"17 02 06", "19 02 08"},
         "1B 02",
         {{9, "00"},
          {11, "0F"},
          {13, "78563412000104E0"},
          {29, "08"},
          {31, "06"},
          {33, "1B0301", true}}},
        {"security status", {"13 02 02"}, "1C 02 00 05", {{9, "00"}, {11, "0000010000", true}}},
    };
    return table;
}

// Sends each row to its own field, compares answer and state, and afterwards checks that the table
// and the field agree on the set of command bytes. A failed status ends the test at that row,
// while wrong fields are reported and the run goes on.
TEST(HfCommands, EveryCommandAnswersInTheToolsLayout) {
    std::set<std::uint8_t> covered;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        // New for each row, so halted, locked or selected cards don't carry over into the next.
        HfField field;
        placeOneOfEach(field);
        // The scene must succeed, or the row would test another state than it describes.
        for (const char* c : row.before)
            ASSERT_EQ(outcome(field, c), "00") << c;
        const link::Answer a = send(field, row.command);
        ASSERT_EQ(a.status(), "00") << "code " << a.code();
        for (const Field& f : row.fields) {
            // Reading up to the check byte also catches surplus data. An empty text with this
            // flag, as in "halt", demands that nothing follows the status.
            if (f.toCheck) {
                EXPECT_EQ(a.charsToCheck(f.first), f.text) << "from character " << f.first;
            } else {
                // Without the flag only as many characters are read as the text has, so a row can
                // leave the rest of the answer open.
                EXPECT_EQ(a.chars(f.first, f.text.size()), f.text) << "character " << f.first;
            }
        }
        if (row.state)
            row.state(field);
        // Only the row's own command counts, not those in `before`. The set takes a byte once, so
        // both rows for 25 give one entry.
        covered.insert(hex(row.command).at(0));
    }
    // The table walks every command byte the field takes, and the field takes no other.
    std::set<std::uint8_t> taken;
    // An int, because an eight-bit counter would wrap from 255 to 0 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
        if (HfField::isHfCommand(static_cast<std::uint8_t>(c)))
            taken.insert(c);
    }
    // Fails both ways: for a byte the field takes but no row tests, and for a row whose byte the
    // field doesn't list.
    EXPECT_EQ(covered, taken);
    EXPECT_FALSE(HfField::isHfCommand(0x83));  // reader address: the core's
}

// The inventory's UID, turned by the tool's `cdate`, reads most significant byte first: the UID
// the operator types back for addressed commands.
TEST(HfCommands, InventoryUidShownAsTypedBack) {
    HfField field;
    placeOneOfEach(field);
    const link::Answer a = send(field, "10 06 00 00");
    // Characters 9 to 14 hold the count and two more bytes, so the UID's 16 characters start at
    // 15. They arrive as 78563412000104E0 and are turned byte by byte.
    EXPECT_EQ(link::cdate(a.chars(15, 16)), "E0 04 01 00 12 34 56 78 ");
    // Sends the turned text back in an addressed read, which must find the card. The blank that
    // cdate leaves at the end does no harm there.
    EXPECT_EQ(outcome(field, "11 22 00 01 " + link::cdate(a.chars(15, 16))), "00");
}

TEST(HfCommands, EmptyFieldAnswersNoCard) {
    HfField field;
    // One or more commands for each kind of card, since each kind is looked up in its own way.
    // Even the halt, which carries no serial, must report that no card is there.
    for (const char* c : {"20 00 01 10 FFFFFFFFFFFF", "25 52 00", "06", "E3 01", "09", "0C", "26",
                          "10 06 00 00", "11 02 01 01", "1B 02"}) {
        EXPECT_EQ(outcome(field, c), "83") << c;
    }
}

TEST(HfField, PlacingAndRemovingCards) {
    HfField field;
    // An S70 and not an S50, so that block FF below exists: an S50 ends at block 63.
    ASSERT_TRUE(field.placeMifare(MifareKind::S70, kS50).ok());
    EXPECT_FALSE(field.placeMifare(MifareKind::S50, kS50).ok()) << "same serial twice";
    EXPECT_FALSE(field.placeTypeB(kS50).ok()) << "a PUPI equal to a serial would be ambiguous";
    EXPECT_FALSE(field.placeUltralight(hex("0411")).ok());
    EXPECT_FALSE(field.placeVicinity(hex("E004")).ok());
    // The S70 still answers with its own size after the refused attempt to place an S50 under the
    // same serial.
    EXPECT_EQ(outcome(field, "20 00 01 FF FFFFFFFFFFFF"), "00") << "an S70 has block FF";
    EXPECT_TRUE(field.remove(kS50));
    // Removing a card that is no longer there returns false and changes nothing.
    EXPECT_FALSE(field.remove(kS50));
    // No card answers now, which also shows that the refused S50 was not placed after all.
    EXPECT_EQ(outcome(field, "20 00 01 10 FFFFFFFFFFFF"), "83");

    field.placeDemoCards();
    // The S70 is gone and the refused cards were not added, so the five counted are the demo
    // cards.
    EXPECT_EQ(field.cardCount(), 5u);
    EXPECT_EQ(outcome(field, "10 06 00 00"), "00");
    // Character 9 starts the number of cards found: 02 here, where the field with a single ISO
    // 15693 card gives 01.
    EXPECT_EQ(send(field, "10 06 00 00").chars(9, 2), "02");
    EXPECT_EQ(send(field, "26").chars(9, 2), "08");

    // Generated ids repeat with the seed, so demo runs and tests are reproducible.
    HfField a(7), b(7);
    // Both fields start from seed 7 and place the same kind first. The order counts too: another
    // card placed before it in one field could change the serial drawn.
    EXPECT_EQ(a.placeMifare(MifareKind::S50).value()->serial(),
              b.placeMifare(MifareKind::S50).value()->serial());
    // uid() gives the most significant byte first, which in an ISO 15693 UID is E0. A generated
    // one has to keep to that.
    EXPECT_EQ(a.placeVicinity().value()->uid()[0], 0xE0);
}

}  // namespace
}  // namespace orvanta::sim::test
