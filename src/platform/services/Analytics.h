#pragma once
// Custom events by name, appended one JSON line each ({"t": UTC ISO time, "event": name}) to
// <data dir>/analytics.jsonl. Each line goes to the file in a single write as the event is
// sent, with no buffer of ours in between, so a crash loses at most the event being written.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class Analytics {
public:
    static void CustomEvent(std::string_view name);

    // Where events go: `file`, or (empty) DataDir()/"analytics.jsonl". With neither, events are
    // only kept in memory.
    static void SetFile(const std::filesystem::path& file);
    static std::filesystem::path file();
    static void Close();

    // Names sent during this run, in order (tests and the report read them).
    static const std::vector<std::string>& sent();
    static void ClearSent();

    // The line written for an event at `unixMillis`.
    static std::string Line(std::string_view name, long long unixMillis);
};

}  // namespace hm
