// The typed little-endian stream reader under every image record reader: each read checks the bytes left, so
// record readers stay short and never read past their input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelvane_game_assets::texture {

class SourceImageByteReader {
public:
    explicit SourceImageByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

    std::optional<std::uint8_t> u8() {
        if (remaining() < 1)
            return std::nullopt;
        return bytes_[position_++];
    }
    std::optional<std::uint16_t> u16() {
        if (remaining() < 2)
            return std::nullopt;
        const auto value = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
        position_ += 2;
        return value;
    }
    std::optional<std::uint32_t> u32() {
        if (remaining() < 4)
            return std::nullopt;
        const std::uint32_t value = static_cast<std::uint32_t>(bytes_[position_]) |
                                    (static_cast<std::uint32_t>(bytes_[position_ + 1]) << 8) |
                                    (static_cast<std::uint32_t>(bytes_[position_ + 2]) << 16) |
                                    (static_cast<std::uint32_t>(bytes_[position_ + 3]) << 24);
        position_ += 4;
        return value;
    }
    std::optional<std::int32_t> i32() {
        const auto value = u32();
        if (!value)
            return std::nullopt;
        return static_cast<std::int32_t>(*value);
    }
    // The next `count` bytes, consumed.
    std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
        if (remaining() < count)
            return std::nullopt;
        const auto out = bytes_.subspan(position_, count);
        position_ += count;
        return out;
    }
    bool skip(std::size_t count) { return take(count).has_value(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace kelvane_game_assets::texture
