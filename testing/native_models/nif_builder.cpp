#include "testing/native_models/nif_builder.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace kelvane_testing::native_models {

const std::array<std::string_view, 57> kNifBlockTypeNames = {
    "NiControllerSequence",
    "NiNode",
    "NiBillboardNode",
    "NiLODNode",
    "NiAmbientLight",
    "NiDirectionalLight",
    "NiPointLight",
    "NiZBufferProperty",
    "NiVertexColorProperty",
    "NiStringExtraData",
    "NiTriStrips",
    "NiTriShape",
    "NiParticleMeshes",
    "NiIntegerExtraData",
    "NiBooleanExtraData",
    "NiParticles",
    "NiParticleSystemController",
    "NiParticleRotation",
    "NiParticleColorModifier",
    "NiParticleGrowFade",
    "NiParticleMeshModifier",
    "NiGravity",
    "NiPlanarCollider",
    "NiColorData",
    "NiTexturingProperty",
    "NiSourceTexture",
    "NiAlphaProperty",
    "NiMaterialProperty",
    "NiSpecularProperty",
    "NiStencilProperty",
    "NiDitherProperty",
    "NiShadeProperty",
    "NiWireframeProperty",
    "NiTriStripsData",
    "NiTriShapeData",
    "NiParticlesData",
    "NiParticleMeshesData",
    "NiAlphaController",
    "NiKeyframeController",
    "NiMaterialColorController",
    "NiUVController",
    "NiGeomMorpherController",
    "NiVisController",
    "NiKeyframeData",
    "NiFloatData",
    "NiPosData",
    "NiUVData",
    "NiVisData",
    "NiMorphData",
    "NiCollisionData",
    "NiSkinData",
    "NiSkinInstance",
    "NiSkinPartition",
    "NiTextKeyExtraData",
    "NiTextureEffect",
    "NiPixelData",
    "NiBoneLODController",
};

namespace {

constexpr std::uint32_t k10_0_1_2 = 0x0A000102;
constexpr std::uint32_t k10_0_1_3 = 0x0A000103;
constexpr std::uint32_t k10_1_0_0 = 0x0A010000;
constexpr std::uint32_t k10_2_0_0 = 0x0A020000;

void write_u32s(ByteWriter& w, const std::vector<std::uint32_t>& values) {
    w.u32(static_cast<std::uint32_t>(values.size()));
    for (const std::uint32_t value : values) {
        w.u32(value);
    }
}

void texture_slot(ByteWriter& w, std::uint32_t source) {
    w.u32(source).u32(3).u32(2).u32(0).u16(0xFFFF).u16(1);
}

NifGeometryDataSpec sample_geometry() {
    NifGeometryDataSpec g;
    g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    g.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    g.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    g.uv_sets = {{{0, 0}, {1, 0}, {0, 1}}};
    return g;
}

void particles_data(ByteWriter& w) {
    const NifGeometryDataSpec g = sample_geometry();
    nif_geometry_data(w, g);
    w.f32(0.5f).u16(2).u8(1);
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        w.f32(0.25f);
    }
    w.u8(1);
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        w.floats({1, 0, 0, 0});
    }
}

}  // namespace

NifFileBuilder::NifFileBuilder(std::uint32_t version)
    : version_(version), header_line_("NetImmerse File Format, Version " + nif_dotted_version(version)) {}

NifFileBuilder& NifFileBuilder::header_line(std::string line) {
    header_line_ = std::move(line);
    return *this;
}

NifFileBuilder& NifFileBuilder::block(std::string_view type_name, std::vector<std::uint8_t> payload,
                                      std::uint32_t prelude) {
    auto found = std::find(names_.begin(), names_.end(), type_name);
    if (found == names_.end()) {
        names_.emplace_back(type_name);
        found = names_.end() - 1;
    }
    indices_.push_back(static_cast<std::uint16_t>(found - names_.begin()));
    ByteWriter w;
    w.u32(prelude).bytes(payload);
    blocks_.insert(blocks_.end(), w.data().begin(), w.data().end());
    return *this;
}

NifFileBuilder& NifFileBuilder::block_count(std::uint32_t count) {
    block_count_ = count;
    return *this;
}

NifFileBuilder& NifFileBuilder::type_names(std::vector<std::string> names) {
    stored_names_ = std::move(names);
    return *this;
}

NifFileBuilder& NifFileBuilder::type_indices(std::vector<std::uint16_t> indices) {
    stored_indices_ = std::move(indices);
    return *this;
}

NifFileBuilder& NifFileBuilder::groups(std::vector<std::uint32_t> groups) {
    groups_ = std::move(groups);
    return *this;
}

NifFileBuilder& NifFileBuilder::roots(std::vector<std::uint32_t> roots) {
    roots_ = std::move(roots);
    return *this;
}

NifFileBuilder& NifFileBuilder::trailing(std::vector<std::uint8_t> bytes) {
    trailing_ = std::move(bytes);
    return *this;
}

std::size_t NifFileBuilder::payload_offset() const {
    const auto& names = stored_names_ ? *stored_names_ : names_;
    const auto& indices = stored_indices_ ? *stored_indices_ : indices_;
    std::size_t size = header_line_.size() + 1 + 4 + 4 + 2;
    for (const auto& name : names) {
        size += 4 + name.size();
    }
    return size + 2 * indices.size() + 4 + 4 * groups_.size();
}

std::vector<std::uint8_t> NifFileBuilder::finish() const {
    const auto& names = stored_names_ ? *stored_names_ : names_;
    const auto& indices = stored_indices_ ? *stored_indices_ : indices_;
    ByteWriter w;
    w.bytes(std::vector<std::uint8_t>(header_line_.begin(), header_line_.end())).u8(0x0A);
    w.u32(version_).u32(block_count_.value_or(static_cast<std::uint32_t>(indices.size())));
    w.u16(static_cast<std::uint16_t>(names.size()));
    for (const auto& name : names) {
        nif_text(w, name);
    }
    for (const std::uint16_t index : indices) {
        w.u16(index);
    }
    write_u32s(w, groups_);
    w.bytes(blocks_);
    write_u32s(w, roots_);
    w.bytes(trailing_);
    return w.take();
}

std::string nif_dotted_version(std::uint32_t version) {
    return fmt::format("{}.{}.{}.{}", version >> 24, (version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF);
}

ByteWriter& nif_text(ByteWriter& w, std::string_view text) {
    w.u32(static_cast<std::uint32_t>(text.size()));
    return w.bytes(std::vector<std::uint8_t>(text.begin(), text.end()));
}

ByteWriter& nif_object_net(ByteWriter& w, std::string_view name, const std::vector<std::uint32_t>& extra_refs,
                           std::uint32_t controller) {
    nif_text(w, name);
    write_u32s(w, extra_refs);
    return w.u32(controller);
}

ByteWriter& nif_av_object(ByteWriter& w, std::string_view name, const std::vector<std::uint32_t>& properties,
                          std::uint16_t flags, std::array<float, 3> translation) {
    nif_object_net(w, name);
    w.u16(flags).floats({translation[0], translation[1], translation[2]});
    w.floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).f32(1);
    write_u32s(w, properties);
    return w.u32(kNoBlock);
}

ByteWriter& nif_time_controller(ByteWriter& w, std::uint32_t next, std::uint16_t flags, std::uint32_t target) {
    return w.u32(next).u16(flags).floats({1, 0, 0, 2}).u32(target);
}

std::vector<std::uint8_t> nif_node_payload(std::string_view name, const std::vector<std::uint32_t>& children,
                                           const std::vector<std::uint32_t>& effects,
                                           const std::vector<std::uint32_t>& properties) {
    ByteWriter w;
    nif_av_object(w, name, properties);
    write_u32s(w, children);
    write_u32s(w, effects);
    return w.take();
}

std::vector<std::uint8_t> nif_geometry_payload(std::string_view name, std::uint32_t data_ref,
                                               const std::vector<std::uint32_t>& properties) {
    ByteWriter w;
    nif_av_object(w, name, properties);
    w.u32(data_ref).u32(kNoBlock).u8(0);
    return w.take();
}

ByteWriter& nif_geometry_data(ByteWriter& w, const NifGeometryDataSpec& spec) {
    const auto count = static_cast<std::uint16_t>(spec.vertices.size());
    w.u16(count).u8(spec.vertices.empty() ? 0 : 1);
    for (const auto& v : spec.vertices) {
        w.floats({v[0], v[1], v[2]});
    }
    w.u8(static_cast<std::uint8_t>(spec.uv_sets.size())).u8(0).u8(spec.normals.empty() ? 0 : 1);
    for (const auto& n : spec.normals) {
        w.floats({n[0], n[1], n[2]});
    }
    w.floats({0, 0, 0, 1}).u8(spec.colors.empty() ? 0 : 1);
    for (const auto& c : spec.colors) {
        w.floats({c[0], c[1], c[2], c[3]});
    }
    for (const auto& set : spec.uv_sets) {
        for (const auto& uv : set) {
            w.floats({uv[0], uv[1]});
        }
    }
    return w.u16(0);
}

std::vector<std::uint8_t> nif_tri_shape_data_payload(std::uint32_t version, const NifGeometryDataSpec& geometry,
                                                     const std::vector<std::array<std::uint16_t, 3>>& triangles) {
    ByteWriter w;
    nif_geometry_data(w, geometry);
    w.u16(static_cast<std::uint16_t>(triangles.size())).u32(static_cast<std::uint32_t>(3 * triangles.size()));
    if (version >= k10_1_0_0) {
        w.u8(1);
    }
    for (const auto& t : triangles) {
        w.u16(t[0]).u16(t[1]).u16(t[2]);
    }
    w.u16(0);
    return w.take();
}

std::vector<std::uint8_t> nif_sample_payload(std::string_view type_name, std::uint32_t version) {
    const bool modern = version >= k10_1_0_0;
    ByteWriter w;
    const std::string_view n = type_name;
    if (n == "NiControllerSequence") {
        nif_text(w, "Idle");
        nif_text(w, "Bip01");
        w.u32(1).u32(1);
        nif_text(w, "Bip01 Head");
        w.u32(2);
    } else if (n == "NiNode") {
        w.bytes(nif_node_payload("Scene Root", {1, 2}, {3}));
    } else if (n == "NiBillboardNode") {
        w.bytes(nif_node_payload("Billboard", {}));
        if (modern) {
            w.u16(2);
        }
    } else if (n == "NiLODNode") {
        w.bytes(nif_node_payload("LOD", {1, 2}));
        if (modern) {
            w.u16(1).u32(0).u32(kNoBlock);
        } else {
            w.u32(0).floats({0, 0, 0}).u32(2).floats({0, 10, 10, 50});
        }
    } else if (n == "NiAmbientLight" || n == "NiDirectionalLight" || n == "NiPointLight") {
        nif_av_object(w, "Light");
        w.f32(1).floats({0.1f, 0.1f, 0.1f, 1, 1, 1, 0.5f, 0.5f, 0.5f});
        if (n == "NiPointLight") {
            w.floats({1, 0.1f, 0.01f});
        }
    } else if (n == "NiZBufferProperty") {
        nif_object_net(w, "");
        w.u16(3).u32(4);
    } else if (n == "NiVertexColorProperty") {
        nif_object_net(w, "");
        w.u16(0).u32(2).u32(1);
    } else if (n == "NiStringExtraData") {
        nif_text(w, "UserPropBuffer");
        nif_text(w, "collide=none");
    } else if (n == "NiTriStrips" || n == "NiTriShape" || n == "NiParticleMeshes" || n == "NiParticles") {
        nif_av_object(w, "Shape", {1});
        w.u32(2).u32(kNoBlock).u8(1);
        nif_text(w, "Bark");
        w.u32(0);
    } else if (n == "NiIntegerExtraData") {
        nif_text(w, "Count");
        w.u32(7);
    } else if (n == "NiBooleanExtraData") {
        nif_text(w, "Visible");
        w.u8(1);
    } else if (n == "NiParticleSystemController") {
        nif_time_controller(w);
        w.floats({1, 0.5f, 0, 0.3f, 0, 3.14f, 0, 0, 1, 1, 1, 1, 1, 0.2f, 0, 5}).u8(0);
        w.floats({10, 2, 0.5f}).u16(0x0401).floats({0.1f, 0.1f, 0.1f}).u32(kNoBlock).u16(0).f32(0);
        w.u32(0).u32(0).u16(0).u16(1).u16(1);
        w.floats({0, 0, 1, 0, 0, 0, 0.5f, 2, 0}).u16(0).u16(0);
        w.u32(kNoBlock).u32(kNoBlock).u32(kNoBlock).u8(0);
    } else if (n == "NiParticleRotation") {
        w.u32(kNoBlock).u32(0).u8(1).floats({0, 0, 1, 2});
    } else if (n == "NiParticleColorModifier") {
        w.u32(kNoBlock).u32(0).u32(1);
    } else if (n == "NiParticleGrowFade") {
        w.u32(kNoBlock).u32(0).floats({0.1f, 0.2f});
    } else if (n == "NiParticleMeshModifier") {
        w.u32(kNoBlock).u32(0).u32(1).u32(3);
    } else if (n == "NiGravity") {
        w.u32(kNoBlock).u32(0).floats({0, 9.8f}).u32(0).floats({0, 0, 0, 0, 0, -1});
    } else if (n == "NiPlanarCollider") {
        w.u32(kNoBlock).u32(0).f32(0.5f).u8(0).u8(1).floats({10, 10, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0});
    } else if (n == "NiColorData") {
        w.u32(1).u32(1).floats({0, 1, 1, 1, 1});
    } else if (n == "NiTexturingProperty") {
        nif_object_net(w, "");
        w.u16(0).u32(2).u32(1).u8(1);
        texture_slot(w, 1);
        w.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
        w.u32(1).u8(1);
        texture_slot(w, 2);
        w.u32(5);
    } else if (n == "NiSourceTexture") {
        nif_object_net(w, "");
        w.u8(1);
        nif_text(w, "textures/bark.dds");
        w.u32(6).u32(2).u32(3).u8(1);
    } else if (n == "NiAlphaProperty") {
        nif_object_net(w, "");
        w.u16(0x00ED).u8(128);
    } else if (n == "NiMaterialProperty") {
        nif_object_net(w, "Bark");
        w.u16(0).floats({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 10, 1});
    } else if (n == "NiSpecularProperty" || n == "NiDitherProperty" || n == "NiShadeProperty" ||
               n == "NiWireframeProperty") {
        nif_object_net(w, "");
        w.u16(1);
    } else if (n == "NiStencilProperty") {
        nif_object_net(w, "");
        w.u16(0).u8(1).u32(1).u32(0).u32(0xFFFFFFFF).u32(0).u32(0).u32(0).u32(3);
    } else if (n == "NiTriStripsData") {
        nif_geometry_data(w, sample_geometry());
        w.u16(1).u16(1).u16(3);
        if (version > k10_0_1_2) {
            w.u8(1);
        }
        w.u16(0).u16(1).u16(2);
    } else if (n == "NiTriShapeData") {
        w.bytes(nif_tri_shape_data_payload(version, sample_geometry(), {{0, 1, 2}}));
        w.data().resize(w.size() - 2);  // Replace the empty match group list with one group.
        w.u16(1).u16(2).u16(0).u16(1);
    } else if (n == "NiParticlesData") {
        particles_data(w);
    } else if (n == "NiParticleMeshesData") {
        particles_data(w);
        w.u32(0);
    } else if (n == "NiAlphaController" || n == "NiKeyframeController" || n == "NiVisController") {
        nif_time_controller(w);
        w.u32(1);
    } else if (n == "NiMaterialColorController") {
        nif_time_controller(w, kNoBlock, 0x0030);
        if (modern) {
            w.u32(1);
        }
        w.u32(1);
    } else if (n == "NiUVController") {
        nif_time_controller(w);
        w.u16(0).u32(1);
    } else if (n == "NiGeomMorpherController") {
        nif_time_controller(w);
        if (version >= k10_0_1_3) {
            w.u16(0);
        }
        w.u32(1).u8(1);
    } else if (n == "NiKeyframeData") {
        w.u32(1).u32(1).floats({0, 1, 0, 0, 0});
        w.u32(1).u32(1).floats({0, 1, 2, 3});
        w.u32(0);
    } else if (n == "NiFloatData") {
        w.u32(2).u32(2).floats({0, 1, 0, 0, 1, 2, 0, 0});
    } else if (n == "NiPosData") {
        w.u32(1).u32(3).floats({0, 1, 2, 3, 0, 0, 0});
    } else if (n == "NiUVData") {
        w.u32(0).u32(1).u32(1).floats({0, 0.5f}).u32(0).u32(0);
    } else if (n == "NiVisData") {
        w.u32(2).f32(0).u8(1).f32(1).u8(0);
    } else if (n == "NiMorphData") {
        w.u32(1).u32(2).u8(1).u32(1).u32(1).floats({0, 1, 0, 0, 0, 1, 0, 0});
    } else if (n == "NiCollisionData") {
        w.u32(0).u32(1);
        if (modern) {
            w.u32(0);
        }
        w.u8(1).u32(4).u32(2).u32(0).floats({0, 0, 0, 1}).u32(2).floats({0, 0, 0, 0, 0, 1, 1, 0.5f});
    } else if (n == "NiSkinData") {
        w.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).u32(1);
        if (!modern) {
            w.u32(2);
        }
        w.u8(1).floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).u16(1).u16(0).f32(1);
    } else if (n == "NiSkinInstance") {
        w.u32(1);
        if (modern) {
            w.u32(2);
        }
        w.u32(0).u32(1).u32(0);
    } else if (n == "NiSkinPartition") {
        w.u32(1).u16(3).u16(1).u16(1).u16(0).u16(1).u16(0);
        if (modern) {
            w.u8(1);
        }
        w.u16(0).u16(1).u16(2);
        if (modern) {
            w.u8(1);
        }
        w.floats({1, 1, 1});
        if (modern) {
            w.u8(1);
        }
        w.u16(0).u16(1).u16(2).u8(1).u8(0).u8(0).u8(0);
    } else if (n == "NiTextKeyExtraData") {
        nif_text(w, "");
        w.u32(1).f32(0);
        nif_text(w, "start");
    } else if (n == "NiTextureEffect") {
        nif_av_object(w, "Projector");
        w.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).u32(2).u32(3).u32(0).u32(1).u32(1).u8(0);
        w.floats({0, 0, 1, 0});
        if (version < k10_2_0_0) {
            w.u16(0).u16(0xFFFF);
        }
    } else if (n == "NiPixelData") {
        w.u32(1).u32(0xFF).u32(0xFF00).u32(0xFF0000).u32(0xFF000000).u32(32).bytes({8, 8, 8, 8, 0, 0, 0, 0});
        if (modern) {
            w.u32(0);
        }
        w.u32(kNoBlock).u32(1).u32(4).u32(2).u32(2).u32(0).u32(16);
        w.bytes(std::vector<std::uint8_t>(16, 0x7F));
    } else if (n == "NiBoneLODController") {
        nif_time_controller(w);
        w.u32(0).u32(1).u32(7).u32(1).u32(0).u32(1).u32(1).u32(2).u32(3).u32(1).u32(2);
    }
    return w.take();
}

std::vector<std::uint8_t> nif_sample_file(std::uint32_t version) {
    NifFileBuilder builder(version);
    for (const std::string_view name : kNifBlockTypeNames) {
        if (name == "NiControllerSequence" && version > k10_1_0_0) {
            continue;
        }
        builder.block(name, nif_sample_payload(name, version));
    }
    return builder.roots({1}).finish();
}

std::vector<std::uint8_t> nif_large_scene(std::size_t min_bytes, std::uint16_t vertices_per_shape) {
    NifGeometryDataSpec geometry;
    std::vector<std::array<std::uint16_t, 3>> triangles;
    const auto side = static_cast<std::uint16_t>(std::max(2.0, std::floor(std::sqrt(static_cast<double>(vertices_per_shape)))));
    for (std::uint16_t y = 0; y < side; ++y) {
        for (std::uint16_t x = 0; x < side; ++x) {
            geometry.vertices.push_back({float(x), float(y), 0});
            geometry.normals.push_back({0, 0, 1});
            geometry.colors.push_back({1, 1, 1, 1});
            if (geometry.uv_sets.empty()) {
                geometry.uv_sets.emplace_back();
            }
            geometry.uv_sets[0].push_back({float(x) / side, float(y) / side});
            if (x + 1 < side && y + 1 < side) {
                const auto i = static_cast<std::uint16_t>(y * side + x);
                triangles.push_back({i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + side)});
                triangles.push_back({static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + side + 1),
                                     static_cast<std::uint16_t>(i + side)});
            }
        }
    }
    const std::vector<std::uint8_t> data = nif_tri_shape_data_payload(0x04000002, geometry, triangles);
    NifFileBuilder builder(0x04000002);
    std::size_t size = 0;
    std::uint32_t block = 0;
    std::vector<std::uint32_t> roots;
    while (size < min_bytes) {
        roots.push_back(block);
        const auto node = nif_node_payload(fmt::format("Piece {}", block), {block + 1});
        const auto shape = nif_geometry_payload(fmt::format("Piece {} Shape", block), block + 2);
        builder.block("NiNode", node).block("NiTriShape", shape).block("NiTriShapeData", data);
        size += node.size() + shape.size() + data.size() + 12;
        block += 3;
    }
    return builder.roots(roots).finish();
}

}  // namespace kelvane_testing::native_models
