#include "game-assets/model_source/teal_quill_tqb_source/object_block_framing.hpp"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "game-assets/model_source/teal_quill_tqb_source/geometry_and_skin_parsing.hpp"
#include "game-assets/model_source/teal_quill_tqb_source/hierarchy_parsing_and_validation.hpp"
#include "game-assets/model_source/teal_quill_tqb_source/tqb_field_reading.hpp"

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {
namespace {

constexpr std::string_view kMagic = "TQB!*000";

std::uint64_t payload_size(const TqbObjectBlockHeader& header) {
    return header.block_end > header.payload_start ? header.block_end - header.payload_start : 0;
}

TqbResult<void> require_payload(const NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                                std::uint64_t minimum, std::string_view kind) {
    if (payload_size(header) < minimum) {
        return tl::unexpected(
            tqb_invalid_data(reader.source_path, fmt::format("truncated TQB {} block {}", kind, header.block_id)));
    }
    return {};
}

TqbResult<void> read_sphere(NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                            TqbModelDocument& document) {
    KELVANE_TQB_CHECK(require_payload(reader, header, 18, "sphere"));
    reader.cursor = header.payload_start;
    TqbSphere sphere{header.name, header.block_id};
    KELVANE_TQB_TRY(flag_0, read_tqb_u8(reader, "TQB sphere flag 0"));
    KELVANE_TQB_TRY(flag_1, read_tqb_u8(reader, "TQB sphere flag 1"));
    KELVANE_TQB_TRY(center, read_tqb_vec3(reader, "TQB sphere center"));
    KELVANE_TQB_TRY(radius, read_tqb_f32(reader, "TQB sphere radius"));
    sphere.flag_0 = flag_0, sphere.flag_1 = flag_1, sphere.center = center, sphere.radius = radius;
    document.spheres.push_back(std::move(sphere));
    return {};
}

TqbResult<void> read_capsule(NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                             TqbModelDocument& document) {
    KELVANE_TQB_CHECK(require_payload(reader, header, 30, "capsule"));
    reader.cursor = header.payload_start;
    TqbCapsule capsule{header.name, header.block_id};
    KELVANE_TQB_TRY(flag_0, read_tqb_u8(reader, "TQB capsule flag 0"));
    KELVANE_TQB_TRY(flag_1, read_tqb_u8(reader, "TQB capsule flag 1"));
    KELVANE_TQB_TRY(start, read_tqb_vec3(reader, "TQB capsule start"));
    KELVANE_TQB_TRY(end, read_tqb_vec3(reader, "TQB capsule end"));
    KELVANE_TQB_TRY(radius, read_tqb_f32(reader, "TQB capsule radius"));
    capsule.flag_0 = flag_0, capsule.flag_1 = flag_1, capsule.start = start, capsule.end = end;
    capsule.radius = radius;
    document.capsules.push_back(std::move(capsule));
    return {};
}

TqbResult<void> read_oriented_box(NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                                  TqbModelDocument& document) {
    KELVANE_TQB_CHECK(require_payload(reader, header, 78, "oriented-box"));
    reader.cursor = header.payload_start;
    TqbOrientedBox box{header.name, header.block_id};
    KELVANE_TQB_TRY(flag_0, read_tqb_u8(reader, "TQB oriented-box flag 0"));
    KELVANE_TQB_TRY(flag_1, read_tqb_u8(reader, "TQB oriented-box flag 1"));
    KELVANE_TQB_TRY(transform, read_tqb_matrix4(reader, "TQB hierarchy transform"));
    KELVANE_TQB_TRY(half_extent, read_tqb_vec3(reader, "TQB oriented-box half extent"));
    box.flag_0 = flag_0, box.flag_1 = flag_1, box.transform = transform, box.half_extent = half_extent;
    document.oriented_boxes.push_back(std::move(box));
    return {};
}

TqbResult<void> dispatch_block(NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                               TqbModelDocument& document) {
    const bool mesh_data_name = tqb_name_equals(header.name, "meshdata");
    const auto type = header.block_type;
    if (mesh_data_name)
        return (type == 6 || type == 8) ? read_tqb_mesh_data_block(reader, header, document.mesh_data_blocks)
                                        : TqbResult<void>{};
    if (type == 1 && tqb_name_equals(header.name, "sphere"))
        return read_sphere(reader, header, document);
    if (type == 3 && tqb_name_equals(header.name, "orientedbox"))
        return read_oriented_box(reader, header, document);
    if (type == 4 && tqb_name_equals(header.name, "capsule"))
        return read_capsule(reader, header, document);
    if (type == 5 || type == 8)
        return read_tqb_logical_mesh_block(reader, header, document.logical_meshes);
    return {};
}

// Steps 3.1 to 3.5 of one block at header offset `offset`.
TqbResult<void> read_object_block(NativeSourceReader& reader, std::uint64_t offset, TqbObjectBlockHeader& header,
                                  TqbModelDocument& document) {
    const std::uint64_t size = reader.bytes.size();
    if (offset > UINT64_MAX - kTqbBlockHeaderSize)
        return tl::unexpected(tqb_invalid_data(reader.source_path, "TQB object block header offset overflow"));
    if (offset + kTqbBlockHeaderSize > size)
        return tl::unexpected(tqb_invalid_data(reader.source_path, "truncated TQB object block header"));
    reader.cursor = offset;
    KELVANE_TQB_TRY(block_id, read_tqb_u32(reader, "TQB block ID"));
    KELVANE_TQB_TRY(block_type, read_tqb_u16(reader, "TQB object block type"));
    reader.cursor = offset + 8;
    KELVANE_TQB_TRY(block_end, read_tqb_u32(reader, "TQB block end"));
    if (!(offset + kTqbBlockHeaderSize < block_end && block_end <= size)) {
        return tl::unexpected(tqb_invalid_data(
            reader.source_path,
            fmt::format("TQB block end {} does not follow header at {} within file", block_end, offset)));
    }
    header = {block_id, block_type, block_end, offset + kTqbBlockHeaderSize, {}};
    auto name = read_tqb_fixed_text(reader, offset + 12, 64, "TQB object block name");
    if (name) {
        header.name = std::move(*name);
    } else if (!(block_type == 5 || block_type == 8) ||
               name.error().kind != NativeModelSourceError::Kind::InvalidUtf8) {
        return tl::unexpected(std::move(name.error()));
    }
    return dispatch_block(reader, header, document);
}

}  // namespace

tl::expected<TqbModelDocument, NativeModelSourceError> read_tqb_model_document(std::string source_path,
                                                                               std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return tl::unexpected(NativeModelSourceError{NativeModelSourceError::Kind::UnsupportedFormat, source_path, {}});

    NativeSourceReader reader{bytes, 80, source_path};
    KELVANE_TQB_TRY(block_count, read_tqb_u32(reader, "TQB block count"));

    TqbModelDocument document;
    std::uint64_t offset = kTqbFirstBlockOffset;
    for (std::uint32_t i = 0; i < block_count; ++i) {
        TqbObjectBlockHeader header;
        if (auto read = read_object_block(reader, offset, header, document); !read) {
            auto error = std::move(read.error());
            error.detail = fmt::format("TQB object block {}: {}", i, error.detail);
            return tl::unexpected(std::move(error));
        }
        offset = header.block_end;
    }

    KELVANE_TQB_CHECK(validate_tqb_logical_meshes(source_path, document.logical_meshes, document.mesh_data_blocks));
    if (offset > bytes.size())
        return tl::unexpected(tqb_invalid_data(source_path, "TQB hierarchy starts beyond end of file"));
    if (offset < bytes.size()) {
        KELVANE_TQB_TRY(nodes, read_tqb_hierarchy(reader, offset));
        document.nodes = std::move(nodes);
    }
    KELVANE_TQB_CHECK(validate_tqb_mesh_references(source_path, document.nodes, document.logical_meshes));
    document.source_path = std::move(source_path);
    return document;
}

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
