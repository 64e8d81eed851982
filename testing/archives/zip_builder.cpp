#include "testing/archives/zip_builder.hpp"

#include <stdexcept>

#include <zlib.h>

#include "testing/files/temp_dir.hpp"

namespace kelvane_testing::archives {

namespace {

void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put64(std::string& out, std::uint64_t value) {
    put32(out, static_cast<std::uint32_t>(value));
    put32(out, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace

std::string raw_deflate(std::string_view data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    out.resize(stream.total_out);
    return out;
}

std::uint32_t crc32_of(std::string_view data) {
    return static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

ZipBuilder& ZipBuilder::add(ZipEntrySpec entry) {
    entries_.push_back(std::move(entry));
    return *this;
}

ZipBuilder& ZipBuilder::add_stored(std::string name, std::string data) {
    return add({.name = std::move(name), .data = std::move(data)});
}

ZipBuilder& ZipBuilder::add_deflated(std::string name, std::string data) {
    return add({.name = std::move(name), .data = std::move(data), .compression = Compression::Deflated});
}

ZipBuilder& ZipBuilder::add_directory(std::string name) {
    return add({.name = std::move(name)});
}

ZipBuilder& ZipBuilder::end_record(EndRecordOverrides overrides) {
    end_ = std::move(overrides);
    return *this;
}

ZipBuilder& ZipBuilder::truncate_to(std::size_t bytes) {
    truncated_size_ = bytes;
    return *this;
}

std::string ZipBuilder::build() const {
    std::string out;
    std::string directory;
    for (const ZipEntrySpec& entry : entries_) {
        const bool deflated = entry.compression == Compression::Deflated;
        const std::string payload = entry.raw_data_override ? *entry.raw_data_override
                                    : deflated              ? raw_deflate(entry.data)
                                                            : entry.data;
        const std::uint16_t method = entry.method_override.value_or(deflated ? 8 : 0);
        std::uint16_t flags = 0;
        if (entry.encrypted)
            flags |= 0x0001;
        if (entry.data_descriptor)
            flags |= 0x0008;
        if (entry.utf8_name)
            flags |= 0x0800;
        const std::uint32_t crc = crc32_of(entry.data);
        const auto compressed = static_cast<std::uint32_t>(payload.size());
        const auto uncompressed = static_cast<std::uint32_t>(entry.data.size());
        const auto header_offset = static_cast<std::uint32_t>(out.size());

        put32(out, entry.bad_local_signature ? 0x04034b51 : 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, method);
        put16(out, 0);     // time
        put16(out, 0x21);  // date: 1980-01-01
        put32(out, entry.data_descriptor ? 0 : crc);
        put32(out, entry.data_descriptor ? 0 : compressed);
        put32(out, entry.data_descriptor ? 0 : uncompressed);
        put16(out, static_cast<std::uint32_t>(entry.name.size()));
        put16(out, static_cast<std::uint32_t>(entry.local_extra.size()));
        out.append(entry.name);
        out.append(entry.local_extra);
        out.append(payload);
        if (entry.data_descriptor) {
            put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, compressed);
            put32(out, uncompressed);
        }

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, flags);
        put16(directory, method);
        put16(directory, 0);
        put16(directory, 0x21);
        std::string extra;
        if (entry.zip64_extra) {
            put16(extra, 0x0001);
            put16(extra, 24);
            put64(extra, entry.uncompressed_size_override.value_or(uncompressed));
            put64(extra, entry.compressed_size_override.value_or(compressed));
            put64(extra, entry.local_header_offset_override.value_or(header_offset));
        }
        const std::uint32_t all_ones = 0xFFFFFFFF;
        put32(directory, entry.crc_override.value_or(crc));
        put32(directory, entry.zip64_extra ? all_ones : entry.compressed_size_override.value_or(compressed));
        put32(directory, entry.zip64_extra ? all_ones : entry.uncompressed_size_override.value_or(uncompressed));
        put16(directory, static_cast<std::uint32_t>(entry.name.size()));
        put16(directory, static_cast<std::uint32_t>(extra.size()));
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, entry.zip64_extra ? all_ones : entry.local_header_offset_override.value_or(header_offset));
        directory.append(entry.name);
        directory.append(extra);
    }
    const auto directory_offset = static_cast<std::uint32_t>(out.size());
    out.append(directory);
    const auto count = static_cast<std::uint16_t>(entries_.size());
    const std::uint32_t size = end_.directory_size.value_or(static_cast<std::uint32_t>(directory.size()));
    const std::uint32_t offset = end_.directory_offset.value_or(directory_offset);
    if (end_.zip64) {
        const std::uint64_t record_offset = out.size();
        put32(out, 0x06064b50);
        put64(out, 44);  // the record's size after this field
        put16(out, 45);
        put16(out, 45);
        put32(out, end_.disk_number.value_or(0));
        put32(out, 0);
        put64(out, end_.entry_count.value_or(count));
        put64(out, end_.entry_count.value_or(count));
        put64(out, size);
        put64(out, offset);
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, record_offset);
        put32(out, end_.zip64_disk_count);
    }
    put32(out, 0x06054b50);
    put16(out, end_.zip64 ? 0 : end_.disk_number.value_or(0));
    put16(out, 0);
    put16(out, end_.zip64 ? 0xFFFF : end_.entry_count.value_or(count));
    put16(out, end_.zip64 ? 0xFFFF : end_.entry_count.value_or(count));
    put32(out, end_.zip64 ? 0xFFFFFFFF : size);
    put32(out, end_.zip64 ? 0xFFFFFFFF : offset);
    put16(out, static_cast<std::uint32_t>(end_.comment.size()));
    out.append(end_.comment);
    if (truncated_size_ && *truncated_size_ < out.size())
        out.resize(*truncated_size_);
    return out;
}

std::filesystem::path ZipBuilder::write(const files::TempDir& dir, std::string_view relative) const {
    return dir.write(relative, build());
}

}  // namespace kelvane_testing::archives
