/*
 * Opens a shared library on the first request and looks symbols up in it. available only reports
 * the result, while Symbol ends the process on failure. Each accessor holds one static object, so
 * a library's forwarders share one handle.
 */
#include "platform/libs/LazyLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace hm::libs {

bool LazyLibrary::available() {
    // A failed open counts as done too, so handle_ stays null and later calls do not retry.
    std::call_once(once_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_GLOBAL); });
    return handle_ != nullptr;
}

void* LazyLibrary::Symbol(const char* name) {
    void* p = available() ? dlsym(handle_, name) : nullptr;
    if (!p) {
        const char* why = dlerror();
        std::fprintf(stderr, "harrowmere: cannot load %s (%s): %s\n", what_, soname_, why ? why : "no such symbol");
        std::fflush(stderr);
        // _Exit runs no exit handlers or static destructors and need not flush stdio, hence the
        // fflush before it.
        std::_Exit(127);
    }
    return p;
}

// The sonames the libraries' development packages link against.
LazyLibrary& Sdl() {
    static LazyLibrary lib("libSDL2-2.0.so.0", "SDL2");
    return lib;
}

LazyLibrary& OpenAl() {
    static LazyLibrary lib("libopenal.so.1", "OpenAL");
    return lib;
}

}  // namespace hm::libs
