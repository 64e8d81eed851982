// The typed byte streams under the chunk reader and writer. The reader decodes the integer, size, instruction and
// number widths and byte order that a chunk's header declares, checks every read and every count against the
// bytes left, and keeps the first failure, so that record readers stay short and never read or allocate past their
// input. The writer produces the embedded interpreter's own layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane_game_assets::lua_script {

// The value widths and byte order of a chunk, from its header.
struct LuaChunkLayout {
    bool big_endian = false;
    std::uint8_t int_size = 4;
    std::uint8_t size_t_size = 8;
    std::uint8_t instruction_size = 4;
    std::uint8_t number_size = 8;
    // Numbers stored as integers of `number_size` bytes instead of floating point.
    bool integral_numbers = false;
};

// The layout of the embedded interpreter, which the writer produces: little-endian, 4-byte integers, 8-byte sizes,
// 4-byte instructions, 8-byte floating-point numbers.
inline constexpr LuaChunkLayout kInterpreterChunkLayout{};

// Once a read fails, every later read returns zero, an empty value or a zero count, and `error()` keeps the first
// failure's message.
class LuaChunkReader {
public:
    explicit LuaChunkReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    void set_layout(const LuaChunkLayout& layout) { layout_ = layout; }

    std::uint8_t byte();
    // An integer of the layout's width that must fit 32 bits.
    std::int32_t integer();
    std::uint32_t instruction();
    double number();
    // A string: absent when its stored size is zero; the stored terminator is dropped.
    std::optional<std::string> string();
    // A non-negative count of items that take at least `min_item_bytes` each, refused when more items than bytes
    // left could hold or more than `max_items`.
    std::size_t count(std::size_t min_item_bytes, std::size_t max_items, std::string_view what);
    // The next `count` raw bytes.
    std::span<const std::byte> take(std::size_t count);

    void fail(std::string message);
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    const LuaChunkLayout& layout() const { return layout_; }

private:
    // An unsigned value of `width` bytes in the layout's byte order; zero after a failure.
    std::uint64_t unsigned_value(std::size_t width);

    std::span<const std::byte> bytes_;
    std::size_t position_ = 0;
    LuaChunkLayout layout_;
    bool failed_ = false;
    std::string error_;
};

// Appends values in `kInterpreterChunkLayout`.
class LuaChunkWriter {
public:
    void byte(std::uint8_t value) { bytes_.push_back(static_cast<std::byte>(value)); }
    void integer(std::int32_t value) { little_endian(static_cast<std::uint32_t>(value), 4); }
    void instruction(std::uint32_t value) { little_endian(value, 4); }
    void number(double value);
    // Absent strings are written with size zero, present ones with their terminator.
    void string(const std::optional<std::string>& value);
    void raw(std::string_view value);

    std::vector<std::byte> take() { return std::move(bytes_); }

private:
    void little_endian(std::uint64_t value, std::size_t width);

    std::vector<std::byte> bytes_;
};

}  // namespace kelvane_game_assets::lua_script
