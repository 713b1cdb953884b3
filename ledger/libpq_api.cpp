// Loading libpq with the dynamic loader.
#include "ledger/libpq_api.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace orvanta::ledger {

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
    void* handle = dlopen(kLibpqName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return refused(why ? why : "not found");
    }
    Libpq found;
    std::string missing;
#define ORVANTA_LIBPQ_FIND(name)                                               \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, #name)); \
    if (!found.name && missing.empty())                                        \
        missing = #name;
    ORVANTA_LIBPQ_FUNCTIONS(ORVANTA_LIBPQ_FIND)
#undef ORVANTA_LIBPQ_FIND
    if (!missing.empty()) {
        dlclose(handle);
        return refused("it has no " + missing + ": version 14 or later is needed");
    }
    loaded = found;
    ready = true;  // kept loaded for the process: connections may live until exit
    return &loaded;
}

}  // namespace orvanta::ledger
