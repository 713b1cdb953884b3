// EPC tags through the UHF module: read the EPC, read the tag, write the next EPC of a series.
//
// Every module frame goes out behind the 0xCE pass-through byte. Inventory answers are judged by
// link::inventoryReply, write answers as whole module frames: nothing here reads bytes by hand.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/codec/bytes.h"
#include "link/codec/module_frame.h"
#include "link/codec/outcome.h"
#include "link/codec/reader_frame.h"
#include "link/codec/result.h"
#include "pages/command.h"
#include "pages/context.h"
#include "pages/issuing_attempt.h"
#include "pages/issuing_ledger.h"
#include "pages/issuing_lock.h"
#include "pages/module_passthrough.h"

namespace orvanta::pages {

inline constexpr const char* kEpcIsText = "the epc is: ";
// "写卡成功,卡号" + the EPC written.
std::string writtenText();
inline constexpr const char* kEpcbufStart = "epcbuf";
// Automatic issuing stops when the reader has not answered this many attempts in a row.
inline constexpr int kSilentAttempts = 5;

// The largest EPC the PC word's five length bits can name, in bytes.
inline constexpr std::size_t kMaxWriteEpcBytes = 62;

// Module frames of the EPC group, as bytes (header to end byte).
//   select 0C: 01 | bit pointer 00 00 00 20 | mask bits k x 8 | truncate 00 | mask (the EPC)
//   read 39:   password (4) | bank 01 | start word 00 00 | word count (2)
//   write 49:  password (4) | bank 01 | start word 00 00 | word count (2) | CRC word | PC | EPC
// The write's PC is the EPC length in words in its top five bits; the word count covers CRC, PC
// and the EPC, which must therefore have an even number of bytes.
link::Result<link::Bytes> selectFrame(const link::Bytes& epc);
link::Bytes readEpcBankFrame(std::size_t epcBytes);
link::Result<link::Bytes> writeEpcFrame(const link::Bytes& password, const link::Bytes& crcWord,
                                        const link::Bytes& epc);

// `Button65Click` / `Button67Click`.
link::Result<Job> prepareReadEpc(const std::string& address);
link::Result<Job> prepareReadTag(const std::string& address);

// What one write attempt (`Button66Click`) takes, as typed into its controls.
struct WriteInputs {
    std::string epc = "000000000000000000000001";  // Edit54
    std::string password = "00 00 00 00";          // Edit63
    std::string step = "1";                        // Edit62
    bool reverse = false;                          // `reverse` checked
    std::string epcbuf = kEpcbufStart;             // the EPC written last
    // Lock after writing: "epc" (empty: no lock), the passwords too, the new access password.
    std::string lock;
    bool lockPasswords = false;
    std::string newAccess;
};

// Checks the EPC, password and step at the click: the EPC as hexadecimal digits (the hex-text
// rule drops blanks and other characters, as the field is rewritten) with an even, non-zero
// number of bytes up to 62, the password four bytes, the step a hexadecimal number other than
// zero that `addstep` can add. Refusals name the field; nothing is sent.
struct CheckedWrite {
    std::string epcText;  // Edit54's digits, case kept
    link::Bytes epc;
    link::Bytes password;
    std::string next;  // addstep of the EPC
    std::optional<IssuingLock> lock;
};
link::Result<CheckedWrite> checkWriteInputs(const WriteInputs& inputs);

// Whether a tag's EPC is the one `epcbuf` holds, by value (case does not matter); a text that is
// no EPC ("epcbuf") matches nothing.
bool sameEpc(const std::string& epcbuf, const std::string& tagEpc);

// `Button66Click`: inventory; a tag whose EPC is `epcbuf` is left alone; select it by its EPC,
// write the next EPC. A write answered 49 is written; FF leaves everything for the next try; no
// answer or any other answer is resolved at once by an inventory: the new EPC seen means written,
// anything else records the number as unknown and moves past it. Fields: Edit54, Edit60, epcbuf.
// Values: epc_before, epc, result (written, unknown, skipped, failed), next_epc.
//
// With a lock asked for, a confirmed write is followed by lockWrittenTag: values locked (yes,
// failed, unknown), kept in the ledger's row; a lock not confirmed fails the attempt (verdict
// Failure), the EPC stays written. A write the tag refuses with B4 (its EPC bank locked) gets its
// line, values code B4, and its number released.
//
// With a ledger, the number comes from the ledger's range instead, reserved before the write
// frame leaves and resolved with the outcome (written, unknown, or released after FF); the EPC
// typed moves the range (empty: the range continues); a tag showing any number the range has
// issued is left alone. Values add ledger (used) and result ledger-lost or refused.
//
// `rule` says what the numbers must be (a GS1 range's SGTIN-96): its scheme is the range's, its
// check refuses the typed EPC at the click without a ledger, the range's next number with one.
link::Result<Job> prepareWriteEpc(const WriteInputs& inputs, const std::string& address,
                                  IssuingSinks sinks = {},
                                  std::optional<LedgerChoice> ledger = std::nullopt,
                                  RangeRule rule = {});

// An EPC's digits as the bytes of a write: an even count of whole words, at most 62 bytes; the
// refusal says why, for the field's message.
link::Result<link::Bytes> epcBytes(const std::string& digits);

// The issuing position as it moves from attempt to attempt (the command-line loop, the soak run).
struct IssuingState {
    WriteInputs inputs;
    int written = 0;
    int unknown = 0;
    int locked = 0;
    int lockFailed = 0;
    int lockUnknown = 0;

    // Takes Edit54 and epcbuf from an attempt's fields and counts its result.
    void apply(const link::Outcome& outcome);
};

// The prepare of `write-epc` and `issue`: the write inputs by name, and `record`, the CSV file
// the attempts are appended to (checked at the click; empty: none).
link::Result<Job> prepareWriteCommand(const Inputs& in, const std::string& address);

void addUhfEpcCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
