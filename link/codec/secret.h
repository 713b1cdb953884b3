// Secrets held in memory (passwords): no core dump while one is held, bytes wiped when let go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvanta::link {

// While any SecretHold lives, the process is not dumpable: a crash leaves no core (and no other
// process of the user may attach to it). The last one gone restores what was before. Take one
// before the secret is read, keep it until every copy is wiped. Thread-safe.
class SecretHold {
public:
    SecretHold();
    ~SecretHold();
    SecretHold(const SecretHold&) = delete;
    SecretHold& operator=(const SecretHold&) = delete;
};

// For a short-lived program that has read a secret and cannot find every copy of it (freed
// memory, the environment): not dumpable from now until it exits.
void holdSecretsUntilExit();

// Whether the process is dumpable now.
bool processDumpable();

// Overwrites the bytes `text` holds, up to its capacity, in a way the compiler keeps, then
// empties it.
void wipe(std::string& text);
void wipe(std::vector<std::uint8_t>& bytes);

}  // namespace orvanta::link
