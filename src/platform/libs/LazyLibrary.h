#pragma once
// A shared library opened on the first call into it, not when the program starts: a headless
// run never opens a window or an audio device, and the loader then maps none of the window
// system's, the sound servers' and their dependencies' libraries (some fifty) at every start.
#include <mutex>

namespace hm::libs {

class LazyLibrary {
public:
    // `soname` as the loader would look it up; `what` names it in the line a failure prints.
    LazyLibrary(const char* soname, const char* what) : soname_(soname), what_(what) {}

    // Whether the library can be opened (opened now, once).
    bool available();
    // The address of `name` in it. The program cannot go on without the library it was built
    // against: a missing library or symbol ends the run with one line, as the loader would.
    void* Symbol(const char* name);

private:
    const char* soname_;
    const char* what_;
    std::once_flag once_;
    void* handle_ = nullptr;
};

LazyLibrary& Sdl();
LazyLibrary& OpenAl();

}  // namespace hm::libs

// A function of the library, defined here under its own name: the first call looks the real
// one up, every call goes to it.
#define HM_LAZY_FORWARD(library, ret, name, params, args)                                            \
    extern "C" ret name params {                                                                    \
        static const auto real = reinterpret_cast<decltype(&name)>(::hm::libs::library().Symbol(#name)); \
        return real args;                                                                             \
    }
