// Reads the text back out of an RTF document, as a word processor would: paragraphs, \uN escapes
// with their fallback characters skipped, escaped symbols; header groups are skipped.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::app::test {

inline std::u16string rtfText(std::string_view rtf) {
    std::u16string out;
    std::vector<bool> skipping{false};
    int uc = 1;
    int fallback = 0;  // fallback characters still to skip after a \uN
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            skipping.push_back(skipping.back());
            continue;
        }
        if (c == '}') {
            if (skipping.size() > 1)
                skipping.pop_back();
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        const auto put = [&](char16_t unit) {
            if (fallback > 0) {
                --fallback;
                return;
            }
            if (!skipping.back())
                out.push_back(unit);
        };
        if (c != '\\') {
            put(static_cast<unsigned char>(c));
            continue;
        }
        const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
        if (next == '\\' || next == '{' || next == '}') {
            put(static_cast<unsigned char>(next));
            ++i;
            continue;
        }
        if (next == '*') {
            skipping.back() = true;
            ++i;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            ++i;  // a control symbol without text
            continue;
        }
        std::size_t j = i + 1;
        std::string word;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
            word.push_back(rtf[j++]);
        std::string number;
        if (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j]))))
            number.push_back(rtf[j++]);
        while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j])))
            number.push_back(rtf[j++]);
        if (j < rtf.size() && rtf[j] == ' ')
            ++j;  // the delimiter belongs to the control word
        i = j - 1;
        const int param = number.empty() ? 0 : std::stoi(number);
        fallback = 0;
        if (word == "par") {
            put(u'\n');
        } else if (word == "tab") {
            put(u'\t');
        } else if (word == "uc") {
            uc = param;
        } else if (word == "u") {
            put(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            fallback = uc;
        } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" ||
                   word == "info") {
            skipping.back() = true;
        }
    }
    return out;
}

}  // namespace orvanta::app::test
