// A system library loaded at its first use (not when the program starts), its functions looked
// up by name, and what is missing said in words.
#pragma once

#include <string>
#include <type_traits>

#include "link/codec/result.h"

namespace orvanta::link {

// One library's handle and the first of its functions found missing. The handle stays open for
// the process: what was looked up in it may be called until exit.
class SharedLibrary {
public:
    // Opens `file` as the dynamic loader finds it; the error is the loader's reason. Callers
    // name the library and the Debian package that brings it in their own message.
    static Result<SharedLibrary> open(const char* file);

    // Sets `function` to the library's function `name`, or to nullptr and remembers the name
    // when the library has none.
    template <class Function>
    void find(Function& function, const char* name) {
        static_assert(std::is_pointer_v<Function>);
        function = reinterpret_cast<Function>(symbol(name));
    }

    // The first function found missing, or empty when all were there.
    const std::string& missing() const { return missing_; }

    // Gives the library back (after a missing function made it useless).
    void close();

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* symbol(const char* name);

    void* handle_;
    std::string missing_;
};

}  // namespace orvanta::link
