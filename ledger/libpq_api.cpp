// Loading libpq with the dynamic loader.
#include "ledger/libpq_api.h"

#include <mutex>
#include <string>

#include "link/codec/shared_library.h"

namespace orvanta::ledger {

// Loads libpq once and hands out a pointer to one static function table. The lock spans the whole
// load, so threads arriving together wait for the first one's result.
link::Result<const Libpq*> libpq() {
    static std::mutex mutex;
    static Libpq loaded;
    static bool ready = false;
    std::lock_guard lock(mutex);
    if (ready)
        return &loaded;
    const auto refused = [](const std::string& why) {
        return link::Error{std::string("PostgreSQL client library ") + kLibpqName +
                           " cannot be loaded (" + why + "): install the package libpq5"};
    };
    auto library = link::SharedLibrary::open(kLibpqName);
    if (!library)
        return refused(library.error());
    Libpq found;
// Expands to one lookup per listed function, filling the member of the same name. The local table
// reaches the shared one only when no name is missing.
#define ORVANTA_LIBPQ_FIND(name) library->find(found.name, #name);
    ORVANTA_LIBPQ_FUNCTIONS(ORVANTA_LIBPQ_FIND)
#undef ORVANTA_LIBPQ_FIND
    if (!library->missing().empty()) {
        library->close();
        return refused("it has no " + library->missing() + ": version 14 or later is needed");
    }
    loaded = found;
    ready = true;  // kept loaded for the process: connections may live until exit
    return &loaded;
}

}  // namespace orvanta::ledger
