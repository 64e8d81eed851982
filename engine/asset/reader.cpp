#include "engine/asset/reader.hpp"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace engine {

std::string AssetReaderError::text() const {
    if (kind == Kind::NotFound)
        return fmt::format("asset {} was not found", path);
    return fmt::format("could not read asset {}: {}", path, message);
}

tl::expected<std::vector<std::byte>, AssetReaderError> Reader::read_to_end() {
    std::vector<std::byte> out;
    std::byte chunk[16 * 1024];
    for (;;) {
        auto n = read(chunk);
        if (!n)
            return tl::unexpected(std::move(n.error()));
        if (*n == 0)
            return out;
        out.insert(out.end(), chunk, chunk + *n);
    }
}

BytesReader::BytesReader(std::shared_ptr<const std::vector<std::byte>> bytes) : bytes_(std::move(bytes)) {
    if (!bytes_)
        bytes_ = std::make_shared<const std::vector<std::byte>>();
}

BytesReader::BytesReader(std::vector<std::byte> bytes)
    : bytes_(std::make_shared<const std::vector<std::byte>>(std::move(bytes))) {}

tl::expected<std::size_t, AssetReaderError> BytesReader::read(std::span<std::byte> out) {
    std::size_t n = std::min(out.size(), bytes_->size() - position_);
    if (n > 0)
        std::memcpy(out.data(), bytes_->data() + position_, n);
    position_ += n;
    return n;
}

tl::expected<std::vector<std::byte>, AssetReaderError> BytesReader::read_to_end() {
    std::vector<std::byte> out(bytes_->begin() + static_cast<std::ptrdiff_t>(position_), bytes_->end());
    position_ = bytes_->size();
    return out;
}

void BytesReader::seek(std::size_t position) {
    position_ = std::min(position, bytes_->size());
}

std::vector<std::byte> to_bytes(std::string_view text) {
    std::vector<std::byte> out(text.size());
    if (!text.empty())
        std::memcpy(out.data(), text.data(), text.size());
    return out;
}

}  // namespace engine
