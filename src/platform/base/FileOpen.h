#pragma once
// Opens a file the program writes in its data dir (the log, analytics) the way such a name must
// be opened: a link at the name is never followed, a FIFO never waited on, and a device, folder
// or socket never opened for reading or writing (its kind is looked at first, and checked again
// on what was opened).
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace hm {

// A descriptor open for writing (`extraFlags`: O_APPEND or O_TRUNC), or -1 with `why` set to a
// short reason ("is a FIFO, not a regular file", "Permission denied"). A file made here gets
// `mode` exactly, whatever the umask.
int OpenRegularForWriting(const std::filesystem::path& file, int extraFlags, mode_t mode, std::string* why);

// What is at `file` without following a link: "" for a regular file or nothing, else a short
// reason such as "is a FIFO, not a regular file".
std::string NotRegularReason(const std::filesystem::path& file);

}  // namespace hm
