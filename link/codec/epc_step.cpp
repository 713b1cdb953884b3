// EPC arithmetic of tag issuing and the byte-order text helpers.
#include "link/codec/epc_step.h"

#include <algorithm>
#include <vector>

#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "texts/texts.h"

namespace orvanta::link {
namespace {

// Converts between hexadecimal text and bytes, adds a step to an EPC, and tells beforehand whether
// many such steps still fit. addstep and stepsFit both parse through hextobytes and work with the
// least significant byte at index 0, so the value is turned round unless its first byte already is
// the lowest. The step is turned round in either case.
bool isHexDigit(char c) {
    return hexDigits(std::string_view(&c, 1)).size() == 1;
}

}  // namespace

Result<Bytes> hextobytes(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c != ' ')
            digits.push_back(c);
    }
    // An odd count leaves a last pair of one digit and a blank, which the conversion refuses.
    if (digits.size() % 2 != 0)
        digits.push_back(' ');
    Bytes bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const std::string pair = digits.substr(i, 2);
        if (!isHexDigit(pair[0]) || !isHexDigit(pair[1])) {
            return Error{invalidIntegerText("$" + pair)};
        }
        bytes.push_back(pairsToBytes(pair).front());
    }
    return bytes;
}

std::string bytestohex(const Bytes& bytes) {
    return bytesToHexText(bytes);
}

void reversebytes(Bytes& bytes, std::size_t count) {
    // A count beyond the buffer reverses all of it instead of running past the end.
    count = std::min(count, bytes.size());
    std::reverse(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

Result<std::string> addstep(std::string_view value, std::string_view step, bool reverse) {
    for (std::string_view operand : {value, step}) {
        for (char c : operand) {
            // Blanks are refused here although hextobytes would drop them: the padding below
            // counts characters, and a dropped one would leave the two operands with different
            // byte counts.
            if (!isHexDigit(c)) {
                return Error{text::say("link.epc-not-hex", {std::string_view(&c, 1)})};
            }
        }
        if (operand.size() > 2 * kMaxEpcBytes) {
            return Error{text::say("link.epc-too-long", {std::to_string(kMaxEpcBytes)})};
        }
    }
    // Equal lengths first: the shorter operand gets leading zeros.
    std::string v(value), s(step);
    if (v.size() < s.size())
        v.insert(0, s.size() - v.size(), '0');
    if (s.size() < v.size())
        s.insert(0, v.size() - s.size(), '0');

    auto vb = hextobytes(v);
    if (!vb)
        return Error{vb.error()};
    auto sb = hextobytes(s);
    if (!sb)
        return Error{sb.error()};
    // Both operands now have n bytes, so one index serves both. Digits of an odd equal length have
    // already been refused by hextobytes.
    const std::size_t n = vb->size();

    // Index 0 is the least significant byte while adding.
    reversebytes(*sb, n);
    if (!reverse)
        reversebytes(*vb, n);
    Bytes sum(n);
    unsigned carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // "00FF" plus "1", padded to "0001": FF + 01 leaves 00 and carry 1, then 00 + 00 + 1 gives
        // 01, so the result reads "0100".
        const unsigned total = unsigned{(*vb)[i]} + unsigned{(*sb)[i]} + carry;
        sum[i] = static_cast<std::uint8_t>(total & 0xFF);
        carry = total >> 8;
    }
    // The total is at most 255 + 255 + 1 = 511, so the carry is never more than 1.
    if (carry != 0)
        sum.push_back(0x01);
    // Uses the current size, not n, so that a byte added by the carry moves to the front: "FF"
    // plus "01" gives "0100".
    if (!reverse)
        reversebytes(sum, sum.size());
    return bytestohex(sum);
}

bool stepsFit(std::string_view value, std::string_view step, bool reverse, std::uint64_t steps) {
    std::string evenStep(step);
    if (evenStep.size() % 2 != 0)
        evenStep.insert(0, 1, '0');
    auto vb = hextobytes(value);
    auto sb = hextobytes(evenStep);
    if (!vb || !sb || vb->size() > kMaxEpcBytes || sb->size() > kMaxEpcBytes)
        return false;
    // Tested after the operands, so bad ones give false even for zero steps.
    if (steps == 0)
        return true;
    // Least significant byte first: value + step x steps, with room for every carry.
    if (!reverse)
        std::reverse(vb->begin(), vb->end());
    std::reverse(sb->begin(), sb->end());
    const std::size_t n = vb->size();
    // The highest index the products reach is sb->size() + 6; the cells beyond it take the
    // carries.
    std::vector<std::uint64_t> sum(n + sb->size() + 9, 0);
    for (std::size_t i = 0; i < n; ++i)
        sum[i] = (*vb)[i];
    for (std::size_t i = 0; i < sb->size(); ++i) {
        // Each product goes to the cell of its combined weight, i + j. A cell collects at most
        // eight products of 255 x 255, far below the 64-bit limit.
        for (std::size_t j = 0; j < 8; ++j)
            sum[i + j] += std::uint64_t{(*sb)[i]} * ((steps >> (8 * j)) & 0xFF);
    }
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const std::uint64_t total = sum[i] + carry;
        // Anything left at or above byte n means the value would grow. "FE" with step "01" fits
        // one step (FF) but not two (100).
        if (i >= n && total != 0)
            return false;
        carry = total >> 8;
    }
    return true;
}

std::string cdate(std::string_view text) {
    std::string out;
    const std::size_t len = text.size();
    // Pairs are counted from the end, so with an odd length the first character is left out: "123"
    // gives "23 ".
    for (std::size_t i = 1; i <= len / 2; ++i) {
        out.append(text.substr(len - 2 * i, 2));
        out.push_back(' ');
    }
    return out;
}

std::string cwdate(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}

}  // namespace orvanta::link
