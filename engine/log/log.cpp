// The filter, the rendering of events and their delivery: to the innermost capture sink while one is alive,
// otherwise to standard error as one line per event.
#include "engine/log/log.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "engine/log/log_line.hpp"

namespace engine::log {
namespace {

constexpr std::uint8_t kOff = 0;
constexpr std::uint8_t kDefaultLevel = static_cast<std::uint8_t>(Level::Info);

struct Directive {
    std::string target;
    std::uint8_t level;
};

// A parsed filter. Never modified once published; set_filter swaps in a new one.
struct Filter {
    std::uint8_t default_level = kDefaultLevel;
    std::vector<Directive> directives;  // longest target first, so the first match is the most specific
    std::uint8_t max_level = kDefaultLevel;
};

struct State {
    // Readers look the target up under a shared lock; set_filter swaps in a new filter under an exclusive one.
    std::shared_mutex filter_mutex;
    std::unique_ptr<const Filter> filter = std::make_unique<const Filter>();
    // The highest level any directive of `filter` lets through: most disabled calls stop here, without the lock.
    std::atomic<std::uint8_t> max_level{kDefaultLevel};

    std::mutex sink_mutex;
    CaptureSink* sink = nullptr;  // innermost live sink; guarded by sink_mutex

    std::mutex write_mutex;
};

// Never destroyed, so that events emitted from static destructors still find it.
State& state() {
    static State* const instance = new State;
    return *instance;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::optional<std::uint8_t> parse_level(std::string_view text) {
    static constexpr std::pair<std::string_view, std::uint8_t> kNames[] = {
        {"off", kOff},
        {"error", static_cast<std::uint8_t>(Level::Error)},
        {"warn", static_cast<std::uint8_t>(Level::Warn)},
        {"info", static_cast<std::uint8_t>(Level::Info)},
        {"debug", static_cast<std::uint8_t>(Level::Debug)},
        {"trace", static_cast<std::uint8_t>(Level::Trace)},
    };
    for (const auto& [name, level] : kNames) {
        if (equals_ignoring_case(text, name)) {
            return level;
        }
    }
    return std::nullopt;
}

bool valid_target(std::string_view target) {
    return !target.empty() &&
           std::none_of(target.begin(), target.end(), [](char c) { return is_space(c) || c == '='; });
}

// True when `target` is `prefix` or a target below it ("a" covers "a" and "a::b", not "ab").
bool covers(std::string_view prefix, std::string_view target) {
    return target.starts_with(prefix) &&
           (target.size() == prefix.size() || target.substr(prefix.size()).starts_with("::"));
}

// Parses comma-separated directives; malformed ones are skipped and counted in `ignored`.
// A later directive for the same target replaces an earlier one.
Filter parse_filter(std::string_view text, std::size_t& ignored) {
    Filter filter;
    if (trim(text).empty()) {
        return filter;
    }
    std::map<std::string, std::uint8_t, std::less<>> by_target;
    for (;;) {
        const auto comma = text.find(',');
        const auto directive = trim(text.substr(0, comma));
        const auto equals = directive.find('=');
        if (equals == std::string_view::npos) {
            if (const auto level = parse_level(directive)) {
                filter.default_level = *level;
            } else {
                ++ignored;
            }
        } else {
            const auto target = trim(directive.substr(0, equals));
            const auto level = parse_level(trim(directive.substr(equals + 1)));
            if (valid_target(target) && level) {
                by_target.insert_or_assign(std::string(target), *level);
            } else {
                ++ignored;
            }
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }

    filter.max_level = filter.default_level;
    filter.directives.reserve(by_target.size());
    for (auto& [target, level] : by_target) {
        filter.max_level = std::max(filter.max_level, level);
        filter.directives.push_back({target, level});
    }
    std::stable_sort(filter.directives.begin(), filter.directives.end(),
                     [](const Directive& a, const Directive& b) { return a.target.size() > b.target.size(); });
    return filter;
}

std::uint8_t threshold_for(const Filter& filter, std::string_view target) {
    for (const auto& directive : filter.directives) {
        if (covers(directive.target, target)) {
            return directive.level;
        }
    }
    return filter.default_level;
}

// Installs a new filter and returns how many directives were ignored.
std::size_t install_filter(std::string_view directives) {
    std::size_t ignored = 0;
    std::unique_ptr<const Filter> filter = std::make_unique<const Filter>(parse_filter(directives, ignored));
    const auto max_level = filter->max_level;
    auto& s = state();
    {
        const std::unique_lock lock(s.filter_mutex);
        s.filter.swap(filter);
        s.max_level.store(max_level, std::memory_order_release);
    }
    return ignored;  // the previous filter is freed here, outside the lock
}

void append_control(std::string& out, char c) {
    if (c == '\n') {
        out += "\\n";
    } else if (c == '\t') {
        out += "\\t";
    } else {
        fmt::format_to(std::back_inserter(out), "\\x{:02x}", static_cast<unsigned char>(c));
    }
}

// Target, message and field names are written as they are, except control characters, which would break the line.
void append_plain(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (is_control(c)) {
            append_control(out, c);
        } else {
            out += c;
        }
    }
}

bool needs_quotes(std::string_view text) {
    return text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
               return c == ' ' || c == '=' || c == '"' || c == '\\' || is_control(c);
           });
}

void append_quoted_if_needed(std::string& out, std::string_view text) {
    if (!needs_quotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (is_control(c)) {
            append_control(out, c);
        } else {
            out += c;
        }
    }
    out += '"';
}

void append_value(std::string& out, const FieldValue& value, bool quote_text) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string_view>) {
                if (quote_text) {
                    append_quoted_if_needed(out, v);
                } else {
                    out += v;
                }
            } else {
                fmt::format_to(std::back_inserter(out), "{}", v);
            }
        },
        value);
}

void write_to_stderr(std::string_view text) {
    const std::scoped_lock lock(state().write_mutex);
    while (!text.empty()) {
        const auto written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // nowhere left to report a broken standard error
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

namespace detail {

std::string render_value(const FieldValue& value) {
    std::string out;
    append_value(out, value, false);
    return out;
}

std::string render_line(Level level, std::string_view target, std::string_view message, std::span<const Field> fields) {
    std::string line;
    line += level_name(level);
    line += ' ';
    append_plain(line, target);
    line += ": ";
    append_plain(line, message);
    for (const auto& field : fields) {
        line += ' ';
        append_plain(line, field.name);
        line += '=';
        append_value(line, field.value, true);
    }
    return line;
}

}  // namespace detail

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
        case Level::Trace:
            return "TRACE";
    }
    return "UNKNOWN";
}

const std::string* Event::field(std::string_view name) const {
    const auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
    return it == fields.end() ? nullptr : &it->second;
}

bool enabled(std::string_view target, Level level) {
    const auto value = static_cast<std::uint8_t>(level);
    if (value < static_cast<std::uint8_t>(Level::Error) || value > static_cast<std::uint8_t>(Level::Trace)) {
        return false;
    }
    auto& s = state();
    if (value > s.max_level.load(std::memory_order_acquire)) {
        return false;
    }
    const std::shared_lock lock(s.filter_mutex);
    return value <= threshold_for(*s.filter, target);
}

bool set_filter(std::string_view directives) {
    return install_filter(directives) == 0;
}

void init_from_environment() {
    const char* value = std::getenv("KELVANE_LOG");
    const std::string_view directives = value != nullptr && *value != '\0' ? std::string_view(value) : "info";
    const auto ignored = install_filter(directives);
    if (ignored > 0) {
        warn("kelvane_log", "ignored malformed log directives",
             {{"directives", directives}, {"ignored_count", ignored}});
    }
}

struct CaptureSink::Impl {
    mutable std::mutex mutex;
    std::vector<Event> events;
};

void emit(Level level, std::string_view target, std::string_view message, std::initializer_list<Field> fields) {
    if (!enabled(target, level)) {
        return;
    }
    auto& s = state();
    {
        // Held while recording so the sink cannot be destroyed under us.
        const std::scoped_lock lock(s.sink_mutex);
        if (s.sink != nullptr) {
            Event event{level, std::string(target), std::string(message), {}};
            event.fields.reserve(fields.size());
            for (const auto& field : fields) {
                event.fields.emplace_back(std::string(field.name), detail::render_value(field.value));
            }
            auto& impl = *s.sink->impl_;
            const std::scoped_lock sink_lock(impl.mutex);
            impl.events.push_back(std::move(event));
            return;
        }
    }
    auto line = detail::render_line(level, target, message, std::span<const Field>(fields.begin(), fields.size()));
    line += '\n';
    write_to_stderr(line);
}

CaptureSink::CaptureSink() : impl_(new Impl), previous_(nullptr) {
    auto& s = state();
    const std::scoped_lock lock(s.sink_mutex);
    previous_ = s.sink;
    s.sink = this;
}

CaptureSink::~CaptureSink() {
    {
        auto& s = state();
        const std::scoped_lock lock(s.sink_mutex);
        if (s.sink == this) {
            s.sink = previous_;
        } else {
            // Destroyed out of order: unlink from the sink that nests inside this one.
            for (CaptureSink* inner = s.sink; inner != nullptr; inner = inner->previous_) {
                if (inner->previous_ == this) {
                    inner->previous_ = previous_;
                    break;
                }
            }
        }
    }
    delete impl_;
}

std::vector<Event> CaptureSink::events() const {
    const std::scoped_lock lock(impl_->mutex);
    return impl_->events;
}

std::vector<Event> CaptureSink::find(std::string_view message) const {
    const std::scoped_lock lock(impl_->mutex);
    std::vector<Event> found;
    std::copy_if(impl_->events.begin(), impl_->events.end(), std::back_inserter(found),
                 [&](const Event& event) { return event.message == message; });
    return found;
}

void CaptureSink::clear() {
    const std::scoped_lock lock(impl_->mutex);
    impl_->events.clear();
}

}  // namespace engine::log
