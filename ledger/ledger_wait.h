// How long a ledger's database may keep a caller waiting, and what ends every wait at once.
#pragma once

#include <string>

namespace orvanta::ledger {

// The longest wait on the database, in seconds, when none is chosen.
inline constexpr int kDefaultTimeoutSeconds = 5;
inline constexpr int kMaxTimeoutSeconds = 3600;

// A descriptor that turns readable when every wait on a ledger should end at once (the command
// line's stop signals); -1: none. Set before ledgers are used.
void setStopDescriptor(int fd);
int stopDescriptor();

enum class Waited { Ready, Expired, Stopped };

// Waits until `fd` is ready (for writing when `write`, else for reading), `ms` milliseconds
// have passed, or the stop descriptor turns readable. Never longer than `ms`.
Waited waitReady(int fd, bool write, int ms);

// The error of a wait that ran out or was stopped, naming the ledger.
std::string waitError(const std::string& ledger, Waited why, int timeoutMs);

}  // namespace orvanta::ledger
