#pragma once
// Settings the GL driver reads from the environment before its display opens. A player's own
// setting of a variable wins. Nothing happens where the driver is not Mesa (a phone's).
namespace hm::os {

// Mesa runs GL calls on a thread of its own: the main thread only queues them.
void AskForThreadedGlDispatch();

}  // namespace hm::os
