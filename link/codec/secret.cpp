// Keeping secrets out of core dumps: the process's dumpable flag and wiping buffers.
#include "link/codec/secret.h"

#include <string.h>
#include <sys/prctl.h>

#include <mutex>

namespace orvanta::link {
namespace {

// Counts the holders of secrets under one mutex: the first clears the process's dumpable flag and
// the last hands the saved value back. Wiping a buffer is separate and takes no lock.
std::mutex holdLock;
int holds = 0;
int dumpableBefore = 1;

}  // namespace

SecretHold::SecretHold() {
    const std::lock_guard lock(holdLock);
    if (holds++ == 0) {
        // Saved by the first hold alone; a nested one would save the 0 set here.
        dumpableBefore = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    }
}

SecretHold::~SecretHold() {
    const std::lock_guard lock(holdLock);
    if (--holds == 0 && dumpableBefore > 0)
        ::prctl(PR_SET_DUMPABLE, dumpableBefore, 0, 0, 0);
}

void holdSecretsUntilExit() {
    const std::lock_guard lock(holdLock);
    ++holds;  // never let go
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

bool processDumpable() {
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) > 0;
}

void wipe(std::string& text) {
    // Stretching to the capacity brings leftovers of a longer earlier value into the wiped range.
    text.resize(text.capacity());
    ::explicit_bzero(text.data(), text.size());
    text.clear();
}

void wipe(std::vector<std::uint8_t>& bytes) {
    bytes.resize(bytes.capacity());
    ::explicit_bzero(bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace orvanta::link
