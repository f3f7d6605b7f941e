#pragma once
// The GL API the backend is written against: desktop GL 3.3 core or GLES 3.0 through libepoxy,
// or, in a GLES-only build (HM_GLES_ONLY), the GLES 3.0 headers and library alone, so that no
// desktop-only call or constant can creep in.
#ifdef HM_GLES_ONLY
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace hm::gl {

// True in a GLES-only build: the window always asks for a GLES 3.0 context.
#ifdef HM_GLES_ONLY
inline constexpr bool kGlesOnly = true;
#else
inline constexpr bool kGlesOnly = false;
#endif

// While a lost context's objects are dropped, their names mean nothing (or name another
// object of the new context): the holders then forget them instead of deleting them.
inline bool& ContextGoneFlag() {
    static bool gone = false;
    return gone;
}
inline bool ContextAlive() { return !ContextGoneFlag(); }

class ForgetObjectsOfLostContext {
public:
    ForgetObjectsOfLostContext() { ContextGoneFlag() = true; }
    ~ForgetObjectsOfLostContext() { ContextGoneFlag() = false; }
    ForgetObjectsOfLostContext(const ForgetObjectsOfLostContext&) = delete;
    ForgetObjectsOfLostContext& operator=(const ForgetObjectsOfLostContext&) = delete;
};

}  // namespace hm::gl
