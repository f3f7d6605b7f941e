#pragma once
// Output files (the report, the scene dump, a recording, a screenshot) written whole or not at
// all: into a temporary file beside the target, every write checked, flushed and synced, then
// renamed over the target (and the folder synced). A failure at any step leaves the target as
// it was, removes the temporary file and says why in a few words.
#include <filesystem>
#include <string>
#include <string_view>

namespace hm {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // an uncommitted file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file; false with the reason in error().
    bool Open(const std::filesystem::path& target);
    // Buffered; a failure is kept and reported by Commit.
    void Append(std::string_view bytes);
    // Writes what is buffered to the temporary file now (a run killed later keeps it there).
    bool Flush();
    // Writes what is buffered, syncs, renames over the target. False with error() set.
    bool Commit();
    void Discard();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& target() const { return target_; }

private:
    bool fail(const std::string& what);
    std::filesystem::path target_, temp_;
    std::string buffer_, error_;
    int fd_ = -1;
};

// The whole of `bytes` as `target`; false with `why` set ("No space left on device").
bool WriteFileWhole(const std::filesystem::path& target, std::string_view bytes, std::string* why);

}  // namespace hm
