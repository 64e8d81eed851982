// Rendering of one event into the text of its standard-error line. Internal to engine/log; tests check the text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/log/log.hpp"

namespace engine::log::detail {

// `LEVEL target: message name=value ...` without the final newline. Text values that are empty or hold a space,
// '=', '"', '\' or a control character are quoted and escaped; control characters in the target, message and
// field names are escaped so that every event stays on one line.
std::string render_line(Level level, std::string_view target, std::string_view message, std::span<const Field> fields);

// A field value as a capture sink records it: the line's rendering, with text left raw.
std::string render_value(const FieldValue& value);

}  // namespace engine::log::detail
