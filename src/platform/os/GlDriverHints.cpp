/*
 * Sets one Mesa variable on Linux other than Android, and does nothing elsewhere.
 */
#include "platform/os/GlDriverHints.h"

#include <cstdlib>

namespace hm::os {

void AskForThreadedGlDispatch() {
#if defined(__linux__) && !defined(__ANDROID__)
    // The final 0 keeps a value already set, even "false".
    setenv("mesa_glthread", "true", 0);
#endif
}

}  // namespace hm::os
