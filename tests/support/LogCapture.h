/*
 * Swaps spdlog's default logger for one that stores messages in memory, and puts the old one back
 * on destruction, so nested captures must end in reverse order.
 */
#pragma once
// Collects what the platform logs while a test runs.
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <string>
#include <vector>

namespace hm::test {

class LogCapture {
public:
    LogCapture() {
        sink_ = std::make_shared<Sink>();
        previous_ = spdlog::default_logger();
        auto logger = std::make_shared<spdlog::logger>("capture", sink_);
        // A new logger starts at info, which would drop debug messages.
        logger->set_level(spdlog::level::debug);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    // Read without the sink's mutex, so other threads must have finished logging.
    const std::vector<std::string>& lines() const { return sink_->lines; }
    bool contains(const std::string& part) const {
        for (auto& l : sink_->lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        std::vector<std::string> lines;
        void sink_it_(const spdlog::details::log_msg& m) override {
            // Copies the bare message, without time or level, because the payload is only a view.
            lines.emplace_back(m.payload.begin(), m.payload.end());
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace hm::test
