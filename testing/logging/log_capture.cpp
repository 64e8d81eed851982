#include "testing/logging/log_capture.hpp"

#include <cstdlib>
#include <string>

namespace kelvane_testing::logging {

namespace {
std::string_view level_directive(engine::log::Level level) {
    switch (level) {
        case engine::log::Level::Error:
            return "error";
        case engine::log::Level::Warn:
            return "warn";
        case engine::log::Level::Info:
            return "info";
        case engine::log::Level::Debug:
            return "debug";
        case engine::log::Level::Trace:
            return "trace";
    }
    return "trace";
}
}  // namespace

LogCapture::LogCapture(engine::log::Level level) {
    engine::log::set_filter(level_directive(level));
}

LogCapture::~LogCapture() {
    engine::log::init_from_environment();
}

std::size_t LogCapture::count(std::string_view message, std::string_view field, std::string_view value) const {
    std::size_t n = 0;
    for (const auto& e : sink_.find(message)) {
        if (field.empty()) {
            ++n;
            continue;
        }
        const std::string* v = e.field(field);
        if (v && *v == value)
            ++n;
    }
    return n;
}

std::size_t LogCapture::count_at(engine::log::Level level) const {
    std::size_t n = 0;
    for (const auto& e : sink_.events())
        if (e.level == level)
            ++n;
    return n;
}

}  // namespace kelvane_testing::logging
