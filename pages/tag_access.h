// Pieces the tag memory commands share: passwords as typed, frames that hide them, one tag access
// judged and logged, the inputs every such command has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/codec/module_frame.h"
#include "link/codec/outcome.h"
#include "link/codec/reader_frame.h"
#include "link/codec/result.h"
#include "link/codec/tag_memory.h"
#include "pages/command.h"

namespace orvanta::pages {

// The Gen2 reserved bank: kill password at words 0-1, access password at words 2-3.
inline constexpr std::size_t kReservedWords = 4;
inline constexpr std::uint16_t kAccessPasswordWord = 2;

// A password: four bytes as eight hexadecimal digits; with `emptyIsZero` an empty text is the
// factory's zero (the current access password of a tag nobody has secured).
link::Result<std::uint32_t> passwordInput(const std::string& text, const std::string& field,
                                          bool emptyIsZero);

// The current access password of input "password".
link::Result<std::uint32_t> accessPassword(const Inputs& in);

// The password as the four bytes a frame carries, most significant first.
link::Bytes passwordBytes(std::uint32_t password);

// A module frame behind 0xCE whose echo stops before the password (and whatever follows it).
link::Frame secretFrame(const std::string& address, const link::Bytes& module);

// One tag access: the reply, with a line for anything but success.
struct Access {
    link::TagAccessReply reply;
    bool ok() const { return reply.kind == link::TagAccessReply::Kind::Done; }
};

// Exchanges `frame`, a module command `command`, and judges its answer: success sets the verdict
// and the value "epc"; anything else logs a line naming `operation` (failures with the module's
// code and meaning) and sets the verdict and the values "code", "meaning" and "result" failed.
Access access(Context& ctx, const link::Frame& frame, std::uint8_t command,
              const std::string& operation, link::Outcome& o);

// Whether the switch "yes" confirms what cannot be undone.
bool confirmed(const Inputs& in);

// Inputs the commands share.
Input secretInput(const char* name, const char* help, const char* control,
                  const char* envName = "");
Input accessPasswordInput();
Input yesInput(const char* help);

// Catalogue entries of the files beside tag_memory.cpp, in the order the help lists them.
void addTidCommand(std::vector<Command>& commands, const std::string& group);
void addTagSecurityCommands(std::vector<Command>& commands, const std::string& group);

}  // namespace orvanta::pages
