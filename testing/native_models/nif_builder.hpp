// Builds NIF files byte by byte for tests, fuzz seeds and benchmarks: the header with its block type table, blocks
// given as type name and payload, groups and roots; plus payload writers for the shared parts and a valid sample
// payload for every supported block kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/native_models/tqb_builder.hpp"

namespace kelvane_testing::native_models {

inline constexpr std::uint32_t kNoBlock = 0xFFFFFFFF;

// The block type names the reader supports, in its kind order.
extern const std::array<std::string_view, 57> kNifBlockTypeNames;

class NifFileBuilder {
public:
    explicit NifFileBuilder(std::uint32_t version = 0x04000002);

    // The whole header line without its newline; by default 32 bytes of "NetImmerse File Format, Version " and
    // the dotted version.
    NifFileBuilder& header_line(std::string line);
    // Appends a block; its type name joins the type table (once per distinct name).
    NifFileBuilder& block(std::string_view type_name, std::vector<std::uint8_t> payload, std::uint32_t prelude = 0);
    // Stored values used instead of the computed ones.
    NifFileBuilder& block_count(std::uint32_t count);
    NifFileBuilder& type_names(std::vector<std::string> names);
    NifFileBuilder& type_indices(std::vector<std::uint16_t> indices);
    NifFileBuilder& groups(std::vector<std::uint32_t> groups);
    NifFileBuilder& roots(std::vector<std::uint32_t> roots);
    NifFileBuilder& trailing(std::vector<std::uint8_t> bytes);

    // Offset of the first block's prelude.
    std::size_t payload_offset() const;
    std::vector<std::uint8_t> finish() const;

private:
    std::uint32_t version_;
    std::string header_line_;
    std::vector<std::string> names_;
    std::vector<std::uint16_t> indices_;
    std::vector<std::uint8_t> blocks_;
    std::optional<std::uint32_t> block_count_;
    std::optional<std::vector<std::string>> stored_names_;
    std::optional<std::vector<std::uint16_t>> stored_indices_;
    std::vector<std::uint32_t> groups_;
    std::vector<std::uint32_t> roots_{0};
    std::vector<std::uint8_t> trailing_;
};

// "a.b.c.d" of an encoded version.
std::string nif_dotted_version(std::uint32_t version);

// A u32 length then the bytes.
ByteWriter& nif_text(ByteWriter& w, std::string_view text);
// Name, extra-data references, controller reference.
ByteWriter& nif_object_net(ByteWriter& w, std::string_view name, const std::vector<std::uint32_t>& extra_refs = {},
                           std::uint32_t controller = kNoBlock);
// Object part, flags, translation, identity rotation, scale 1, properties, no collision object.
ByteWriter& nif_av_object(ByteWriter& w, std::string_view name, const std::vector<std::uint32_t>& properties = {},
                          std::uint16_t flags = 0, std::array<float, 3> translation = {0, 0, 0});
ByteWriter& nif_time_controller(ByteWriter& w, std::uint32_t next = kNoBlock, std::uint16_t flags = 0,
                                std::uint32_t target = kNoBlock);

std::vector<std::uint8_t> nif_node_payload(std::string_view name, const std::vector<std::uint32_t>& children,
                                           const std::vector<std::uint32_t>& effects = {},
                                           const std::vector<std::uint32_t>& properties = {});
// A geometry object with no skin and no shader.
std::vector<std::uint8_t> nif_geometry_payload(std::string_view name, std::uint32_t data_ref,
                                               const std::vector<std::uint32_t>& properties = {});

struct NifGeometryDataSpec {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 4>> colors;
    std::vector<std::vector<std::array<float, 2>>> uv_sets;
};
ByteWriter& nif_geometry_data(ByteWriter& w, const NifGeometryDataSpec& spec);
// Triangle shape data with triangles present and no match groups.
std::vector<std::uint8_t> nif_tri_shape_data_payload(std::uint32_t version, const NifGeometryDataSpec& geometry,
                                                     const std::vector<std::array<std::uint16_t, 3>>& triangles);

// A valid payload for a supported block type name at this version (the controller sequence only up to 10.1.0.0).
std::vector<std::uint8_t> nif_sample_payload(std::string_view type_name, std::uint32_t version);
// One block of every supported kind at this version (without the controller sequence above 10.1.0.0).
std::vector<std::uint8_t> nif_sample_file(std::uint32_t version);
// A scene of node, triangle shape and shape data triples with `vertices_per_shape` vertices each, repeated until
// the file holds at least `min_bytes`.
std::vector<std::uint8_t> nif_large_scene(std::size_t min_bytes, std::uint16_t vertices_per_shape = 256);

}  // namespace kelvane_testing::native_models
