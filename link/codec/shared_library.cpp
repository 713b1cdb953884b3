// Loading a system library with the dynamic loader.
#include "link/codec/shared_library.h"

#include <dlfcn.h>

namespace orvanta::link {

// Wraps a dlopen handle so that a caller can look up all its functions first and then ask once for
// the first one missing.
Result<SharedLibrary> SharedLibrary::open(const char* file) {
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        return Error{reason ? reason : "not found"};
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) {
    // dlsym takes a null handle as the whole process, so nothing is looked up after close().
    void* found = handle_ ? ::dlsym(handle_, name) : nullptr;
    if (found == nullptr && missing_.empty())
        missing_ = name;
    return found;
}

void SharedLibrary::close() {
    if (handle_)
        ::dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace orvanta::link
