// Turns the bytes of a classic text document (XML-like documents, effect sources) into text. The classic game
// stores them as UTF-8, with or without byte-order marks, or as UTF-16 after a byte-order mark.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include <tl/expected.hpp>

#include "fpk/io/io_error.hpp"

namespace kelvane_fpk::text {

// FF FE starts UTF-16 little-endian and FE FF UTF-16 big-endian (the mark is dropped, a further U+FEFF stays);
// anything else is strict UTF-8 whose leading U+FEFF characters are all dropped. Failures are invalid data:
// "odd byte count after UTF-16 byte-order mark", "invalid utf-16: lone surrogate found",
// "invalid utf-8 sequence of N bytes from index I", "incomplete utf-8 byte sequence from index I".
// Pure; may be called from any thread.
tl::expected<std::string, io::IoError> decode_source_document_text(std::span<const std::byte> bytes);

}  // namespace kelvane_fpk::text
