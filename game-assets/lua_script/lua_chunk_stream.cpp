#include "game-assets/lua_script/lua_chunk_stream.hpp"

#include <bit>
#include <limits>
#include <utility>

#include <fmt/core.h>

namespace kelvane_game_assets::lua_script {

std::span<const std::byte> LuaChunkReader::take(std::size_t count) {
    if (failed_)
        return {};
    if (count > remaining()) {
        fail("lua chunk is truncated");
        return {};
    }
    const auto out = bytes_.subspan(position_, count);
    position_ += count;
    return out;
}

std::uint64_t LuaChunkReader::unsigned_value(std::size_t width) {
    const auto bytes = take(width);
    if (bytes.size() != width)
        return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t index = layout_.big_endian ? i : width - 1 - i;
        value = (value << 8) | std::to_integer<std::uint64_t>(bytes[index]);
    }
    return value;
}

std::uint8_t LuaChunkReader::byte() {
    return static_cast<std::uint8_t>(unsigned_value(1));
}

std::int32_t LuaChunkReader::integer() {
    const std::uint64_t raw = unsigned_value(layout_.int_size);
    std::int64_t value = 0;
    if (layout_.int_size == 8)
        value = static_cast<std::int64_t>(raw);
    else
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        fail(fmt::format("lua chunk integer {} does not fit 32 bits", value));
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

std::uint32_t LuaChunkReader::instruction() {
    return static_cast<std::uint32_t>(unsigned_value(4));
}

double LuaChunkReader::number() {
    const std::uint64_t raw = unsigned_value(layout_.number_size);
    if (layout_.integral_numbers) {
        if (layout_.number_size == 8)
            return static_cast<double>(static_cast<std::int64_t>(raw));
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)));
    }
    if (layout_.number_size == 8)
        return std::bit_cast<double>(raw);
    return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(raw)));
}

std::optional<std::string> LuaChunkReader::string() {
    const std::uint64_t size = unsigned_value(layout_.size_t_size);
    if (failed_ || size == 0)
        return std::nullopt;
    if (size > remaining()) {
        fail("lua chunk is truncated");
        return std::nullopt;
    }
    const auto bytes = take(static_cast<std::size_t>(size));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1);
}

std::size_t LuaChunkReader::count(std::size_t min_item_bytes, std::size_t max_items, std::string_view what) {
    const std::int32_t value = integer();
    if (failed_)
        return 0;
    if (value < 0) {
        fail(fmt::format("lua chunk has a negative {} count", what));
        return 0;
    }
    const auto items = static_cast<std::size_t>(value);
    if (items > max_items) {
        fail(fmt::format("lua chunk {} count {} exceeds {}", what, items, max_items));
        return 0;
    }
    if (min_item_bytes != 0 && items > remaining() / min_item_bytes) {
        fail(fmt::format("lua chunk {} count {} exceeds the bytes left", what, items));
        return 0;
    }
    return items;
}

void LuaChunkReader::fail(std::string message) {
    if (failed_)
        return;
    failed_ = true;
    error_ = std::move(message);
}

void LuaChunkWriter::little_endian(std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        bytes_.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
}

void LuaChunkWriter::number(double value) {
    little_endian(std::bit_cast<std::uint64_t>(value), 8);
}

void LuaChunkWriter::string(const std::optional<std::string>& value) {
    if (!value) {
        little_endian(0, 8);
        return;
    }
    little_endian(value->size() + 1, 8);
    raw(*value);
    byte(0);
}

void LuaChunkWriter::raw(std::string_view value) {
    const auto* data = reinterpret_cast<const std::byte*>(value.data());
    bytes_.insert(bytes_.end(), data, data + value.size());
}

}  // namespace kelvane_game_assets::lua_script
