// Tag memory through the UHF module: read and write any bank, read and decode the TID, set the
// passwords, lock, kill.
//
// Every frame goes out behind the 0xCE pass-through byte; answers are judged by
// link::tagAccessReply. Frames that carry a password echo only their head. What cannot be undone
// (a permanent lock, a kill) is refused unless the input `yes` confirms it: the window asks first,
// the command line takes --yes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/codec/result.h"
#include "link/codec/tag_memory.h"
#include "pages/command.h"

namespace orvanta::pages {

// A bank as typed or chosen: "0".."3", "00".."03" (a combo box's "03 用户区" by its first word),
// or reserved, epc, tid, user.
link::Result<link::MemoryBank> bankInput(const std::string& text);

// A lock action as typed: empty (unchanged), unlock, lock, perma-unlock, perma-lock.
link::Result<link::LockAction> lockActionInput(const std::string& text, const std::string& field);

// The lock choice of tag-lock's inputs (kill-password, access-password, epc, tid, user), refused
// when it changes nothing.
link::Result<link::LockChoice> lockChoiceInput(const Inputs& in);

// What a permanent part of a lock choice does, for the confirmation ("永久锁定：EPC区").
std::string permanentText(const link::LockChoice& choice);

// The words of a read as rows of the window's table: word address, hexadecimal, ASCII (a dot
// where a byte is not printable).
struct WordRow {
    std::string address;
    std::string hex;
    std::string ascii;
};
std::vector<WordRow> wordRows(std::uint16_t start, const std::string& wordsHex);

void addTagMemoryCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
