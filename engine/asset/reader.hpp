// Byte streams handed to loaders, and the error a source reports for a path it cannot read.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace engine {

struct AssetReaderError {
    enum class Kind {
        NotFound,  // the source has nothing at the path
        Io,        // the source has it but could not read it, or refused the path
    };

    Kind kind;
    // The path as the caller asked for it.
    std::string path;
    // What went wrong, for Io; empty for NotFound.
    std::string message;

    static AssetReaderError not_found(std::string path) { return {Kind::NotFound, std::move(path), {}}; }
    static AssetReaderError io(std::string path, std::string message) {
        return {Kind::Io, std::move(path), std::move(message)};
    }
    // "asset a/b.txt was not found", or "could not read asset a/b.txt: <message>".
    std::string text() const;
};

// A stream of an asset's bytes. One thread uses a reader at a time.
class Reader {
public:
    virtual ~Reader() = default;
    // Fills `out` from the current position; returns how many bytes were read, 0 at the end.
    virtual tl::expected<std::size_t, AssetReaderError> read(std::span<std::byte> out) = 0;
    // Everything from the current position to the end.
    virtual tl::expected<std::vector<std::byte>, AssetReaderError> read_to_end();
};

// A reader over bytes held in memory, shared without copying until they are read.
class BytesReader final : public Reader {
public:
    explicit BytesReader(std::shared_ptr<const std::vector<std::byte>> bytes);
    explicit BytesReader(std::vector<std::byte> bytes);

    tl::expected<std::size_t, AssetReaderError> read(std::span<std::byte> out) override;
    tl::expected<std::vector<std::byte>, AssetReaderError> read_to_end() override;

    std::size_t size() const { return bytes_->size(); }
    std::size_t position() const { return position_; }
    // Moves to `position`, clamped to the end.
    void seek(std::size_t position);

private:
    std::shared_ptr<const std::vector<std::byte>> bytes_;
    std::size_t position_ = 0;
};

// Bytes of a text, for tests and small built-in assets.
std::vector<std::byte> to_bytes(std::string_view text);

}  // namespace engine
