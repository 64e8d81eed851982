// Captures log events during a test and answers questions about them.
#pragma once

#include <string_view>

#include "engine/log/log.hpp"

namespace kelvane_testing::logging {

class LogCapture {
public:
    // Captures every event at or below `level` for every target while alive; restores the filter afterwards.
    explicit LogCapture(engine::log::Level level = engine::log::Level::Trace);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<engine::log::Event> events() const { return sink_.events(); }
    bool contains(std::string_view message) const { return sink_.contains(message); }
    // Events with this message whose field `name` renders as `value`.
    std::size_t count(std::string_view message, std::string_view field = {}, std::string_view value = {}) const;
    // Events at exactly this level.
    std::size_t count_at(engine::log::Level level) const;
    void clear() { sink_.clear(); }

private:
    engine::log::CaptureSink sink_;
};

}  // namespace kelvane_testing::logging
