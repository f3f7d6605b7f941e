/*
 * Turns each event name into one JSON line and appends it to a file that is opened at the first
 * event and then kept open. The name goes into memory before the file is touched, so sent() lists
 * it even when nothing can be written. The target is worked out afresh for each event, and a
 * changed target closes the old file and opens the new one.
 */
#include "platform/services/Analytics.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include "platform/base/FileOpen.h"
#include "platform/engine/DataDir.h"

namespace hm {

namespace {

struct State {
    std::filesystem::path chosen;  // SetFile
    std::filesystem::path openPath;
    int fd = -1;
    bool warnedNoDir = false;
    std::string failedPath;  // the path that last failed to open (logged once)
    std::vector<std::string> sent;
};

State& st() {
    static State s;
    return s;
}

// A file chosen with SetFile wins over the data directory; an empty result means there is nowhere
// to write.
std::filesystem::path target() {
    State& s = st();
    if (!s.chosen.empty()) return s.chosen;
    if (DataDir().empty()) return {};
    return DataDir() / "analytics.jsonl";
}

// write() may take only part of the line, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the reason for the caller's
// message.
bool writeAll(int fd, const std::string& line) {
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string Analytics::Line(std::string_view name, long long unixMillis) {
    // Whole seconds go through strftime and the remainder is added as three digits: 1500 gives
    // 1970-01-01T00:00:01 and then .500Z.
    const std::time_t secs = static_cast<std::time_t>(unixMillis / 1000);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    // Names come from the game; anything that is not UTF-8 is replaced rather than refused.
    const std::string event =
        nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // dump() has already quoted and escaped the name, so it goes in without quotes here; the
    // doubled braces are fmt's way to print one.
    return fmt::format("{{\"t\": \"{}.{:03}Z\", \"event\": {}}}\n", stamp, unixMillis % 1000, event);
}

void Analytics::CustomEvent(std::string_view name) {
    State& s = st();
    s.sent.emplace_back(name);
    const std::filesystem::path path = target();
    if (path.empty()) {
        if (!s.warnedNoDir) spdlog::debug("analytics: no data dir; events are kept in memory only");
        s.warnedNoDir = true;
        return;
    }
    // Close sets fd to -1, which sends the new path through the opening step below.
    if (s.fd >= 0 && s.openPath != path) Close();
    if (s.fd < 0) {
        std::string why;
        s.fd = OpenRegularForWriting(path, O_APPEND, 0600, &why);
        if (s.fd < 0) {
            // Opening is tried again at each event, but a path that keeps failing is logged once.
            // A successful open clears failedPath, so a later failure is logged again.
            if (s.failedPath != path.string())
                spdlog::error("analytics: cannot open {} ({}); events are not written", path.string(), why);
            s.failedPath = path.string();
            return;
        }
        s.openPath = path;
        s.failedPath.clear();
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    if (!writeAll(s.fd, Line(name, ms))) spdlog::error("analytics: cannot write to {}: {}", path.string(), std::strerror(errno));
}

void Analytics::SetFile(const std::filesystem::path& file) {
    // The new file is not opened here but by the next CustomEvent.
    Close();
    st().chosen = file;
}

std::filesystem::path Analytics::file() { return target(); }

void Analytics::Close() {
    State& s = st();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.openPath.clear();
}

const std::vector<std::string>& Analytics::sent() { return st().sent; }
void Analytics::ClearSent() { st().sent.clear(); }

}  // namespace hm
