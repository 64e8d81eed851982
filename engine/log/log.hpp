// Structured log events: a level, a target (module path or fixed diagnostic target), a lower-case message and
// named fields. Events go to standard error as one line each, or to a capture sink installed by tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine::log {

enum class Level : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

std::string_view level_name(Level level);

// The value of one named field. Text is copied only when the event is recorded.
using FieldValue = std::variant<bool, std::int64_t, std::uint64_t, double, std::string_view>;

struct Field {
    std::string_view name;
    FieldValue value;

    Field(std::string_view n, bool v) : name(n), value(v) {}
    Field(std::string_view n, std::string_view v) : name(n), value(v) {}
    Field(std::string_view n, const char* v) : name(n), value(std::string_view(v)) {}
    Field(std::string_view n, const std::string& v) : name(n), value(std::string_view(v)) {}
    Field(std::string_view n, double v) : name(n), value(v) {}
    Field(std::string_view n, float v) : name(n), value(static_cast<double>(v)) {}
    template <class I>
    requires(std::is_integral_v<I>&& std::is_signed_v<I> && !std::is_same_v<I, bool>) Field(std::string_view n, I v)
        : name(n), value(static_cast<std::int64_t>(v)) {}
    template <class U>
    requires(std::is_integral_v<U>&& std::is_unsigned_v<U> && !std::is_same_v<U, bool>) Field(std::string_view n, U v)
        : name(n), value(static_cast<std::uint64_t>(v)) {}
};

// A recorded event, as a capture sink holds it. Field values are rendered as the line shows them.
struct Event {
    Level level;
    std::string target;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;

    // The rendered value of the named field, or nullptr.
    const std::string* field(std::string_view name) const;
};

// True when an event of this level for this target passes the filter. May be called from any thread.
bool enabled(std::string_view target, Level level);

// Records one event when `enabled(target, level)`. May be called from any thread.
void emit(Level level, std::string_view target, std::string_view message, std::initializer_list<Field> fields = {});

inline void error(std::string_view target, std::string_view message, std::initializer_list<Field> fields = {}) {
    emit(Level::Error, target, message, fields);
}
inline void warn(std::string_view target, std::string_view message, std::initializer_list<Field> fields = {}) {
    emit(Level::Warn, target, message, fields);
}
inline void info(std::string_view target, std::string_view message, std::initializer_list<Field> fields = {}) {
    emit(Level::Info, target, message, fields);
}
inline void debug(std::string_view target, std::string_view message, std::initializer_list<Field> fields = {}) {
    emit(Level::Debug, target, message, fields);
}
inline void trace(std::string_view target, std::string_view message, std::initializer_list<Field> fields = {}) {
    emit(Level::Trace, target, message, fields);
}

// Replaces the filter. The syntax is that of KELVANE_LOG: comma-separated directives, each either a bare level
// ("info") that sets the default, or "target=level" for a target and every target below it ("kelvane_fpk=debug"
// also covers "kelvane_fpk::archive_set"). The longest matching target wins. Unknown levels and empty
// directives are ignored. "off" silences. Returns false when any directive was ignored.
bool set_filter(std::string_view directives);

// Reads KELVANE_LOG (default "info") into the filter. Called once by the application; safe to call again.
void init_from_environment();

// Captures every event that passes the filter while alive, instead of writing it to standard error.
// Captures nest: the innermost sink receives events. Construct on the thread that owns the test.
class CaptureSink {
public:
    CaptureSink();
    ~CaptureSink();
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    std::vector<Event> events() const;
    // Events whose message equals `message` exactly.
    std::vector<Event> find(std::string_view message) const;
    bool contains(std::string_view message) const { return !find(message).empty(); }
    void clear();

private:
    struct Impl;
    Impl* impl_;
    CaptureSink* previous_;
    friend void emit(Level, std::string_view, std::string_view, std::initializer_list<Field>);
};

}  // namespace engine::log
