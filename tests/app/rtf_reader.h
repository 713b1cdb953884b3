// Reads the text back out of an RTF document, as a word processor would: paragraphs, \uN escapes
// with their fallback characters (\'hh bytes or plain characters, \uc of them) skipped, escaped
// symbols; header groups are skipped.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::app::test {

inline std::u16string rtfText(std::string_view rtf) {
    std::u16string out;
    // Per group: whether its text is skipped, and its \uc count.
    struct Group {
        bool skipping = false;
        int uc = 1;
    };
    std::vector<Group> groups{Group{}};
    int fallback = 0;  // fallback characters still to skip after a \uN
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back(groups.back());
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1)
                groups.pop_back();
            fallback = 0;
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        const auto put = [&](char16_t unit) {
            if (fallback > 0) {
                --fallback;
                return;
            }
            if (!groups.back().skipping)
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
            groups.back().skipping = true;
            ++i;
            continue;
        }
        if (next == '\'') {
            // \'hh: one byte of the document's code page, a fallback character after a \uN.
            const std::string hh(rtf.substr(i + 2, 2));
            put(static_cast<char16_t>(std::stoi(hh, nullptr, 16)));
            i += 3;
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
            groups.back().uc = param;
        } else if (word == "u") {
            put(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            fallback = groups.back().uc;
        } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" ||
                   word == "info") {
            groups.back().skipping = true;
        }
    }
    return out;
}

}  // namespace orvanta::app::test
