// GS1 EPCs: the standard's examples, refusals, and round trips across every partition.
#include <gtest/gtest.h>

#include <random>

#include "link/codec/gs1_digits.h"
#include "link/codec/gs1_gtin.h"
#include "link/codec/gs1_uri.h"
#include "texts/texts.h"

namespace orvanta::link {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// Each row runs both ways: tag URI to hex, then hex back to the tag URI, the pure URI and the key.
// The key is rearranged, not copied: item reference 812345 gives its first digit 8 in front of
// prefix 0614141, then 12345 follows with check digit 8, which makes 80614141123458. The SSCC
// moves the 1 of 1234567890 to the front in the same way.
TEST(Gs1, StandardExamplesEncodeAndDecode) {
    struct Case {
        const char* uri;
        const char* hex;
        const char* pure;
        const char* keyName;
        const char* key;
    } cases[] = {
        {"urn:epc:tag:sgtin-96:3.0614141.812345.6789", "3074257BF7194E4000001A85",
         "urn:epc:id:sgtin:0614141.812345.6789", "gtin", "80614141123458"},
        {"urn:epc:tag:sscc-96:3.0614141.1234567890", "3174257BF4499602D2000000",
         "urn:epc:id:sscc:0614141.1234567890", "sscc", "106141412345678908"},
        {"urn:epc:tag:sgln-96:3.0614141.12345.400", "3274257BF460720000000190",
         "urn:epc:id:sgln:0614141.12345.400", "gln", "0614141123452"},
        {"urn:epc:tag:grai-96:3.0614141.12345.400", "3374257BF40C0E4000000190",
         "urn:epc:id:grai:0614141.12345.400", "grai", "00614141123452400"},
        {"urn:epc:tag:giai-96:3.0614141.5678", "3474257BF40000000000162E",
         "urn:epc:id:giai:0614141.5678", "giai", "06141415678"},
        {"urn:epc:tag:gid-96:31415.271828.1414", "350007AB70425D4000000586",
         "urn:epc:id:gid:31415.271828.1414", "", ""},
    };
    for (const auto& c : cases) {
        auto hex = encodeGs1TagUri(c.uri);
        ASSERT_TRUE(hex.ok()) << c.uri << ": " << hex.error();
        EXPECT_EQ(*hex, c.hex) << c.uri;
        // Decoding takes blanks and lower case.
        std::string typed;
        // The size tested is the one before the append, so a blank follows the first digit and
        // then each fourth one: "3 0742 57bf 7194 ...".
        for (char ch : std::string(c.hex))
            typed += static_cast<char>(std::tolower(ch)) + std::string(typed.size() % 5 ? "" : " ");
        auto epc = gs1Reading(typed);
        ASSERT_TRUE(epc.has_value()) << typed;
        EXPECT_EQ(gs1TagUri(*epc), c.uri);
        EXPECT_EQ(gs1PureUri(*epc), c.pure);
        const auto key = gs1Key(*epc);
        // A missing key compares as a bare "=", which is what the two empty strings of the GID row
        // give. A key turning up for a GID would therefore fail here.
        EXPECT_EQ(key ? key->first + "=" + key->second : "=", std::string(c.keyName) + "=" + c.key);
    }
    // The values are an ordered list of pairs, so this pins the order of the names as well as
    // their contents.
    EXPECT_EQ(gs1Values(*gs1Reading("3074257BF7194E4000001A85")),
              (Values{{"uri", "urn:epc:tag:sgtin-96:3.0614141.812345.6789"},
                      {"pure_uri", "urn:epc:id:sgtin:0614141.812345.6789"},
                      {"scheme", "sgtin-96"},
                      {"filter", "3"},
                      {"company_prefix", "0614141"},
                      {"item_reference", "812345"},
                      {"serial", "6789"},
                      {"gtin", "80614141123458"}}));
}

// The limits come from field widths: 274877906944 is 2^38, 2199023255552 is 2^41 and 268435456 is
// 2^28, each one past the largest value. Leading zeros in a numeric field are refused because
// 06789 and 6789 would become the same bits; a company prefix may keep them, as its digit count is
// encoded by the partition.
TEST(Gs1, EncodingRefusesWhatDoesNotFitNamingThePart) {
    struct Case {
        const char* uri;
        const char* message;  // a part of the refusal
    } cases[] = {
        {"urn:epc:tag:sgtin-96:3.0614141.812345.274877906944",
         "SGTIN-96 serial \"274877906944\": beyond its bits (largest 274877906943)"},
        {"urn:epc:tag:sgtin-96:3.0614141.812345.06789", "serial \"06789\": a number without"},
        {"urn:epc:tag:sgtin-96:8.0614141.812345.6789", "filter \"8\": 0 to 7"},
        {"urn:epc:tag:sgtin-96:3.06141.8123456.6789", "5 digits, a company prefix has 6 to 12"},
        {"urn:epc:tag:sgtin-96:3.0614141234567.8.6789", "13 digits, a company prefix has 6 to"},
        {"urn:epc:tag:sgtin-96:3.0614141.81234.6789", "item reference \"81234\": 5 digits, but"},
        {"urn:epc:tag:sgtin-96:3.06141x1.812345.6789", "company prefix \"06141x1\": digits 0-9"},
        {"urn:epc:tag:sgtin-96:3.0614141.812345.67a9", "serial \"67a9\": digits 0-9 only"},
        {"urn:epc:tag:sgtin-96:3.0614141.812345", "has 4 dot-separated parts, not 3"},
        {"urn:epc:id:sgtin:0614141.812345.6789", "pure identity URI, which has no filter"},
        {"urn:epc:tag:sgtin-198:3.0614141.812345.6789", "scheme not one of"},
        {"urn:epc:raw:96.x3074257BF7194E4000001A85", "starts with urn:epc:tag:"},
        {"urn:epc:tag:sscc-96:3.0614141.123456789", "serial reference \"123456789\": 9 digits"},
        {"urn:epc:tag:sgln-96:3.0614141.12345.2199023255552", "extension \"2199023255552\""},
        {"urn:epc:tag:giai-96:3.0614141.0567", "without leading zeros"},
        {"urn:epc:tag:giai-96:3.061414100000.99999999999999", "beyond its bits"},
        {"urn:epc:tag:gid-96:268435456.1.1", "general manager number \"268435456\": beyond"},
        {"urn:epc:tag:gid-96:31415.016777215.1", "object class \"016777215\": a number without"},
    };
    for (const auto& c : cases) {
        auto hex = encodeGs1TagUri(c.uri);
        // The streamed *hex is evaluated only when the assertion fails, which is just when a value
        // exists. Stopping here also keeps error() below from being read on a success.
        ASSERT_FALSE(hex.ok()) << c.uri << " gave " << *hex;
        EXPECT_NE(hex.error().find(c.message), std::string::npos) << c.uri << ": " << hex.error();
    }
    // The largest serial still fits; so do empty references where the partition leaves none.
    EXPECT_EQ(*encodeGs1TagUri("urn:epc:tag:sgtin-96:0.0614141.812345.274877906943"),
              "3014257BF7194E7FFFFFFFFF");
    // A 12-digit prefix leaves the GRAI no reference digits, so the two adjacent dots are an empty
    // part that still has to be counted.
    EXPECT_TRUE(encodeGs1TagUri("urn:epc:tag:grai-96:1.061414112345..7").ok());
}

// The bits are built to reach one check each. In 307C the byte 7C is 011 111 00: filter 3,
// partition 7. In 3003FF... partition 0 has a 40-bit prefix, all ones here, which is 1099511627775
// and so 13 digits where 12 are allowed.
TEST(Gs1, DecodingSaysWhatIsNoGs1Epc) {
    struct Case {
        const char* hex;
        const char* message;
    } cases[] = {
        {"E20051289301141740112200", "header E2"},
        {"000000000000000000000001", "header 00"},
        {"307C00000000000000000000", "partition 7 is not defined"},
        {"3003FFFFFFFFFC0000000000", "company prefix 1099511627775 has more than 12 digits"},
        {"30000000000003C000000000", "item reference 15 has more than 1 digits"},
        {"317400000000000000000001", "SSCC-96 EPC: its last 24 bits are not zero"},
    };
    for (const auto& c : cases) {
        auto epc = decodeGs1(*epc96FromHex(c.hex));
        ASSERT_FALSE(epc.ok()) << c.hex;
        EXPECT_NE(epc.error().find(c.message), std::string::npos) << c.hex << ": " << epc.error();
        // gs1Reading gives no reason, only an empty result, for the same bits that decodeGs1
        // refuses with a message.
        EXPECT_FALSE(gs1Reading(c.hex).has_value());
    }
    EXPECT_NE(epc96FromHex("3074257BF7194E4000001A8").error().find("23 hexadecimal digits"),
              std::string::npos);
    EXPECT_FALSE(epc96FromHex("3074257BF7194E4000001A8G").ok());
    // The first 24 digits are a valid SGTIN-96, so this fails if longer input is cut to 96 bits
    // instead of being refused.
    EXPECT_FALSE(gs1Reading("3074257BF7194E4000001A850000").has_value());  // not 96 bits
}

// Random fields of `scheme` with a `prefixDigits`-digit company prefix, each within its place.
Gs1Epc randomEpc(std::mt19937_64& rng, Gs1Scheme scheme, int prefixDigits) {
    const Gs1SchemeInfo& info = gs1SchemeInfo(scheme);
    // The limit must not be 0, since it is the divisor.
    auto below = [&](std::uint64_t limit) { return rng() % limit; };
    // Text is built digit by digit so that leading zeros survive; n = 0 gives the empty reference
    // of a partition that leaves no digits.
    auto digits = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += static_cast<char>('0' + below(10));
        return text;
    };
    Gs1Epc epc;
    epc.scheme = scheme;
    // A GID has no partition or filter to fill, so it ignores prefixDigits and returns before the
    // partition lookup.
    if (scheme == Gs1Scheme::Gid96) {
        epc.companyPrefix = std::to_string(below(std::uint64_t{1} << kGidManagerBits));
        epc.reference = std::to_string(below(std::uint64_t{1} << kGidClassBits));
        epc.serial = std::to_string(below(std::uint64_t{1} << kGidSerialBits));
        return epc;
    }
    // The partition index counts down from the longest prefix: 7 digits give 12 - 7 = 5.
    const Gs1Partition p = gs1Partition(info, kMaxPrefixDigits - prefixDigits);
    epc.filter = static_cast<int>(below(8));
    epc.companyPrefix = digits(prefixDigits);
    // A numeric reference is bounded by its bits and written without leading zeros; the others are
    // bounded by a fixed digit count and keep theirs. Mixing the two up would produce EPCs that
    // encoding refuses or that do not compare equal afterwards.
    epc.reference = info.referenceIsNumber
                        ? std::to_string(below(std::uint64_t{1} << p.referenceBits))
                        : digits(p.referenceDigits);
    if (info.serialBits > 0) {
        // Now and then the largest serial, to cover the top bit.
        const std::uint64_t top = (std::uint64_t{1} << info.serialBits) - 1;
        epc.serial = std::to_string(below(4) == 0 ? top : below(top + 1));
    }
    return epc;
}

TEST(Gs1, SeededRandomRoundTripsAcrossAllPartitions) {
    // The fixed seed makes each run draw the same sequence, so a failure can be repeated.
    std::mt19937_64 rng(20261215);
    // This relies on the scheme values running from 0 without gaps and on Gid96 being the last; a
    // scheme placed after it would go untested.
    for (int s = 0; s <= static_cast<int>(Gs1Scheme::Gid96); ++s) {
        const auto scheme = static_cast<Gs1Scheme>(s);
        for (int prefix = kMinPrefixDigits; prefix <= kMaxPrefixDigits; ++prefix) {
            for (int i = 0; i < 200; ++i) {
                const Gs1Epc epc = randomEpc(rng, scheme, prefix);
                const std::string uri = gs1TagUri(epc);
                auto bits = encodeGs1(epc);
                ASSERT_TRUE(bits.ok()) << uri << ": " << bits.error();
                auto back = decodeGs1(*bits);
                ASSERT_TRUE(back.ok()) << uri << ": " << back.error();
                ASSERT_EQ(*back, epc) << uri;
                ASSERT_EQ(*parseGs1TagUri(uri), epc);
                ASSERT_EQ(*encodeGs1TagUri(uri), epc96Hex(*bits));
            }
        }
    }
    // The other way: any 96 bits under a GS1 header that decode encode back to themselves.
    int decoded = 0;
    for (int i = 0; i < 20000; ++i) {
        Epc96 bits;
        for (auto& b : bits)
            b = static_cast<std::uint8_t>(rng());
        // Dividing by 2 first gives each header 0x30 to 0x35 two turns in a row, one even and one
        // odd, so each header is tried both with and without the clearing below.
        bits[0] = static_cast<std::uint8_t>(0x30 + i / 2 % 6);
        if (i % 2) {  // the prefix's top bits cleared: more of them fit their digits
            // The prefix starts at bit 14, so these two masks clear its top 8 bits. A 40-bit
            // prefix then stays below 2^32, well within 12 digits.
            bits[1] &= 0xFC;
            bits[2] &= 0x03;
        }
        auto epc = decodeGs1(bits);
        // A refusal is expected for many random patterns, such as partition 7, and is not a
        // failure.
        if (!epc)
            continue;
        ++decoded;
        auto again = encodeGs1(*epc);
        ASSERT_TRUE(again.ok()) << epc96Hex(bits) << ": " << again.error();
        ASSERT_EQ(*again, bits) << gs1TagUri(*epc);
    }
    // Without this lower bound the loop would also pass if decoding refused everything and nothing
    // was compared.
    EXPECT_GT(decoded, 5000);
}

TEST(Gs1, GtinBecomesTheSgtinOfATag) {
    auto epc = sgtinOf("80614141123458", 7, 3, 6789);
    ASSERT_TRUE(epc.ok()) << epc.error();
    EXPECT_EQ(gs1TagUri(*epc), "urn:epc:tag:sgtin-96:3.0614141.812345.6789");
    // Shorter GTINs are GTIN-14 with zeros in front.
    EXPECT_EQ(gs1TagUri(*sgtinOf("0614141123452", 7, 1, 1)),
              "urn:epc:tag:sgtin-96:1.0614141.012345.1");
    // The prefix length counts after padding: 00614141123452 splits into 0, prefix 061414, 112345
    // and check digit 2, and the leading 0 joins 112345 as item reference 0112345.
    EXPECT_EQ(gs1TagUri(*sgtinOf("614141123452", 6, 1, 0)),
              "urn:epc:tag:sgtin-96:1.061414.0112345.0");
    EXPECT_EQ(*gtin14(" 96385074 "), "00000096385074");
    // With a 12-digit prefix the item reference is only the leading 0, and the key still comes
    // back as all 14 digits.
    EXPECT_EQ(gs1Key(*sgtinOf("96385074", 12, 0, 5))->second, "00000096385074");

    struct Case {
        const char* gtin;
        int prefixLength;
        int filter;
        std::uint64_t serial;
        const char* message;
    } cases[] = {
        {"80614141123457", 7, 3, 1, "check digit 7 is wrong, the digits before it give 8"},
        {"8061414112345", 7, 3, 1, "check digit"},
        {"806141411234", 7, 3, 1, "check digit"},
        {"80614141123", 7, 3, 1, "11 digits; a GTIN has 8, 12, 13 or 14"},
        {"8061414112345X", 7, 3, 1, "digits 0-9 only"},
        {"80614141123458", 5, 3, 1, "company prefix length 5: 6 to 12"},
        {"80614141123458", 13, 3, 1, "company prefix length 13"},
        {"80614141123458", 7, 8, 1, "filter 8: 0 to 7"},
        {"80614141123458", 7, 3, kSgtinSerialMax + 1, "serial 274877906944: beyond"},
    };
    // The language is shared state that outlives this test. The loop uses only EXPECT, so a
    // mismatch still reaches the switch to Chinese after it.
    text::setLanguage(text::Language::English);
    for (const auto& c : cases) {
        auto refused = sgtinOf(c.gtin, c.prefixLength, c.filter, c.serial);
        // An accepted GTIN becomes "taken", which matches no message, so it is reported as a
        // mismatch without reading error() of a success.
        const std::string why = refused.ok() ? "taken" : refused.error();
        EXPECT_NE(why.find(c.message), std::string::npos) << c.gtin << ": " << why;
    }
    text::setLanguage(text::Language::Chinese);
    EXPECT_EQ(sgtinOf("80614141123457", 7, 3, 1).error(),
              "GTIN“80614141123457”：校验位 7 不对，前面的数字得出 8");
    EXPECT_TRUE(sgtinOf("80614141123458", 12, 0, kSgtinSerialMax).ok());

    // What a GS1 range's rows carry.
    const auto row = gtinAndSerial("3074 257b f719 4e40 0000 1a85");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->gtin + "/" + row->serial, "80614141123458/6789");
    EXPECT_FALSE(gtinAndSerial("3174257BF4499602D2000000").has_value());  // SSCC-96
    EXPECT_FALSE(gtinAndSerial("000000000000000000000001").has_value());

    // A range steps its serial, never into the item reference.
    EXPECT_EQ(*sgtinAfter("3074257bf7194e4000001a85", 3), "3074257BF7194E4000001A88");
    // The serial is the low 38 bits, and this step lands exactly on the largest. Plain addition of
    // one more would carry to 3074257BF7194E8000000000, turning item reference 812345 into 812346,
    // so the next step must be refused.
    EXPECT_EQ(*sgtinAfter("3074257BF7194E7FFFFFFFFE", 1), "3074257BF7194E7FFFFFFFFF");
    EXPECT_EQ(
        sgtinAfter("3074257BF7194E7FFFFFFFFF", 1).error(),
        "GTIN 80614141123458：序列号 274877906943 加 1 超过 274877906943，即SGTIN-96的最大序列号");
    EXPECT_FALSE(sgtinAfter("3174257BF4499602D2000000", 1).ok());
}

}  // namespace
}  // namespace orvanta::link
