#include "platform/app/App.h"
#include "platform/app/Engine.h"

namespace hm {

// Modules run their BeginFrame in the order added here: input first (it starts the frame's
// input state), then the window (it pumps SDL events into input and the user interface), then
// audio. Headless runs add no window; missing modules are the null backends.
void InstallBackends(const CommandLine& options) { (void)options; }

}  // namespace hm
