#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_readers.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::netimmerse_nif_source {
namespace {

using Tag = NetImmerseBlockKindTag;

// Reads fields one after the other and keeps the first failure; once failed, every further read returns a default
// value without touching the bytes, and list loops stop. Readers check `ok()` where a value decides what follows.
class Fields {
public:
    Fields(NativeSourceReader& reader, NifEmptyEntryAllowance& allowance) : reader_(reader), allowance_(allowance) {}

    bool ok() const { return !error_.has_value(); }
    NativeSourceReadError take_error() { return std::move(*error_); }
    void fail(NativeSourceReadError error) {
        if (!error_) {
            error_ = std::move(error);
        }
    }
    std::uint64_t cursor() const { return reader_.cursor; }
    std::string_view source_path() const { return reader_.source_path; }

    std::uint8_t u8(std::string_view label) {
        return read<std::uint8_t>([&] { return read_nif_u8(reader_, label); });
    }
    std::uint16_t u16(std::string_view label) {
        return read<std::uint16_t>([&] { return read_nif_u16(reader_, label); });
    }
    std::uint32_t u32(std::string_view label) {
        return read<std::uint32_t>([&] { return read_nif_u32(reader_, label); });
    }
    std::int16_t i16(std::string_view label) { return static_cast<std::int16_t>(u16(label)); }
    std::int32_t i32(std::string_view label) { return static_cast<std::int32_t>(u32(label)); }
    float f32(std::string_view label) {
        return read<float>([&] { return read_nif_f32(reader_, label); });
    }
    NifVec3 vec3(std::string_view label) {
        return read<NifVec3>([&] { return read_nif_vec3(reader_, label); });
    }
    NifQuad32 quad(std::string_view label) {
        return read<NifQuad32>([&] { return read_nif_quad32(reader_, label); });
    }
    NifMatrix33 matrix33(std::string_view label) {
        return read<NifMatrix33>([&] { return read_nif_matrix33(reader_, label); });
    }
    std::string text(std::string_view label) {
        return read<std::string>([&] { return read_nif_string(reader_, label); });
    }
    bool flag(std::string_view label) { return u8(label) != 0; }

    // `count` raw bytes, checked against the file before any storage is taken.
    std::vector<std::uint8_t> raw_bytes(std::uint64_t count, std::string_view label) {
        if (!ok()) {
            return {};
        }
        if (reader_.cursor > std::numeric_limits<std::uint64_t>::max() - count) {
            fail(nif_cursor_overflow_error(reader_.source_path, label));
            return {};
        }
        if (reader_.cursor + count > reader_.bytes.size()) {
            fail(nif_invalid_data_error(reader_.source_path, fmt::format("truncated {}", label)));
            return {};
        }
        const auto begin = reader_.bytes.begin() + static_cast<std::ptrdiff_t>(reader_.cursor);
        std::vector<std::uint8_t> bytes(begin, begin + static_cast<std::ptrdiff_t>(count));
        reader_.cursor += count;
        return bytes;
    }

    // `count` entries read one after the other; the list starts small and grows as entries arrive.
    template <typename ReadOne>
    auto list(std::uint64_t count, ReadOne&& read_one) {
        using Entry = decltype(read_one());
        std::vector<Entry> entries;
        entries.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, 4)));
        for (std::uint64_t i = 0; i < count && ok(); ++i) {
            Entry entry = read_one();
            if (!ok()) {
                break;
            }
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    std::vector<std::uint16_t> u16_list(std::uint64_t count, std::string_view label) {
        return list(count, [&] { return u16(label); });
    }
    std::vector<std::uint32_t> u32_list(std::uint64_t count, std::string_view label) {
        return list(count, [&] { return u32(label); });
    }
    std::vector<NifVec3> vec3_list(std::uint64_t count, std::string_view label) {
        return list(count, [&] { return vec3(label); });
    }

    // Charges `count` entries that read no bytes; false (with a failure) once the budget is spent.
    bool charge_empty_entries(std::uint64_t count, std::string_view label) {
        if (!ok()) {
            return false;
        }
        if (count > allowance_.remaining) {
            fail(nif_invalid_data_error(reader_.source_path,
                                        fmt::format("{} lists exceed what the file can describe", label)));
            return false;
        }
        allowance_.remaining -= count;
        return true;
    }

private:
    template <typename T, typename Read>
    T read(Read&& read_value) {
        if (!ok()) {
            return T{};
        }
        auto value = read_value();
        if (!value) {
            error_ = std::move(value.error());
            return T{};
        }
        return std::move(*value);
    }

    NativeSourceReader& reader_;
    std::optional<NativeSourceReadError> error_;
    NifEmptyEntryAllowance& allowance_;
};

// Runs a field-sequence reader as a fallible read.
template <typename ReadRecord>
auto run_reader(NativeSourceReader& reader, NifEmptyEntryAllowance& allowance, ReadRecord&& read_record)
    -> NativeSourceRead<decltype(read_record(std::declval<Fields&>()))> {
    Fields fields(reader, allowance);
    auto record = read_record(fields);
    if (!fields.ok()) {
        return tl::unexpected(fields.take_error());
    }
    return record;
}

// ---- Shared pieces

NetImmerseNiBound vec3_and_float(Fields& f, std::string_view label) {
    NetImmerseNiBound bound;
    bound.center = f.vec3(label);
    bound.radius = f.f32(label);
    return bound;
}

NetImmerseNiPlane plane(Fields& f, std::string_view label) {
    const NetImmerseNiBound read = vec3_and_float(f, label);
    return {read.center, read.radius};
}

NetImmerseNiTransform transform(Fields& f, std::string_view label) {
    NetImmerseNiTransform t;
    t.rotation = f.matrix33(label);
    t.translation = f.vec3(label);
    t.scale = f.f32(label);
    return t;
}

std::vector<NifTriangle> triangles(Fields& f, std::uint64_t count, std::string_view label) {
    return f.list(count, [&] {
        NifTriangle triangle{};
        for (auto& index : triangle) {
            index = f.u16(label);
        }
        return triangle;
    });
}

// ---- Scene graph, lights and geometry objects

NetImmerseNiObjectNet object_net(Fields& f) {
    NetImmerseNiObjectNet o;
    o.name = f.text("NiObjectNET name");
    const std::uint32_t extra_count = f.u32("NiObjectNET extra-data count");
    o.extra_data_refs = f.u32_list(extra_count, "NiObjectNET extra-data ref");
    o.controller_ref = f.u32("NiObjectNET controller ref");
    return o;
}

NetImmerseNiAvObject av_object(Fields& f) {
    NetImmerseNiAvObject a;
    a.object = object_net(f);
    a.flags = f.u16("NiAVObject flags");
    a.translation = f.vec3("NiAVObject translation");
    a.rotation = f.matrix33("NiAVObject rotation");
    a.scale = f.f32("NiAVObject scale");
    const std::uint32_t property_count = f.u32("NiAVObject property count");
    a.property_refs = f.u32_list(property_count, "NiAVObject property ref");
    a.collision_object_ref = f.u32("NiAVObject collision ref");
    return a;
}

NetImmerseNiNode node(Fields& f) {
    NetImmerseNiNode n;
    n.av_object = av_object(f);
    const std::uint32_t child_count = f.u32("NiNode child count");
    n.child_refs = f.u32_list(child_count, "NiNode child ref");
    const std::uint32_t effect_count = f.u32("NiNode effect count");
    n.effect_refs = f.u32_list(effect_count, "NiNode effect ref");
    return n;
}

NetImmerseNiBillboardNode billboard_node(Fields& f, std::uint32_t version) {
    NetImmerseNiBillboardNode b;
    b.node = node(f);
    std::uint16_t& flags = b.node.av_object.flags;
    if (version < kNifVersion4_2_0_3) {
        // Older files keep the billboard bits one place lower.
        flags = static_cast<std::uint16_t>((flags & 0x1FFF) | ((flags & 0x6000) << 1));
        b.billboard_mode = (flags >> 8) & 7u;
    } else if (version < kNifVersion10_1_0_0) {
        b.billboard_mode = (flags >> 8) & 7u;
    } else {
        b.billboard_mode = f.u16("NiBillboardNode mode");
    }
    return b;
}

NetImmerseNiLodNode lod_node(Fields& f, std::uint32_t version) {
    NetImmerseNiLodNode l;
    l.switch_node.node = node(f);
    const bool modern = version >= kNifVersion10_1_0_0;
    if (modern) {
        l.switch_node.switch_flags = f.u16("NiSwitchNode flags");
    }
    l.switch_node.active_child_index = f.u32("NiSwitchNode active child");
    if (modern) {
        l.lod_level_data_ref = f.u32("NiLODNode level data ref");
        return l;
    }
    l.lod_center = f.vec3("NiLODNode center");
    const std::uint32_t level_count = f.u32("NiLODNode level count");
    l.lod_levels = f.list(level_count, [&] {
        NetImmerseLodRange range;
        range.near_extent = f.f32("NiLODNode near extent");
        range.far_extent = f.f32("NiLODNode far extent");
        return range;
    });
    return l;
}

NetImmerseNiLight light(Fields& f) {
    NetImmerseNiLight l;
    l.av_object = av_object(f);
    l.dimmer = f.f32("NiLight dimmer");
    l.ambient = f.vec3("NiLight ambient");
    l.diffuse = f.vec3("NiLight diffuse");
    l.specular = f.vec3("NiLight specular");
    return l;
}

NetImmerseNiPointLight point_light(Fields& f) {
    NetImmerseNiPointLight p;
    p.light = light(f);
    p.constant_attenuation = f.f32("NiPointLight constant attenuation");
    p.linear_attenuation = f.f32("NiPointLight linear attenuation");
    p.quadratic_attenuation = f.f32("NiPointLight quadratic attenuation");
    return p;
}

NetImmerseNiGeometry geometry(Fields& f) {
    NetImmerseNiGeometry g;
    g.av_object = av_object(f);
    g.data_ref = f.u32("NiGeometry data ref");
    g.skin_instance_ref = f.u32("NiGeometry skin ref");
    if (f.u8("NiGeometry has shader") != 0) {
        NetImmerseNiGeometryShader shader;
        shader.name = f.text("NiGeometry shader name");
        shader.extra_data = f.u32("NiGeometry shader extra data");
        g.shader = std::move(shader);
    }
    return g;
}

// ---- Properties, textures and pixels

NetImmerseNiZBufferProperty z_buffer_property(Fields& f) {
    NetImmerseNiZBufferProperty p;
    p.object = object_net(f);
    p.flags = f.u16("NiZBufferProperty flags");
    p.function = f.u32("NiZBufferProperty function");
    return p;
}

NetImmerseNiVertexColorProperty vertex_color_property(Fields& f) {
    NetImmerseNiVertexColorProperty p;
    p.object = object_net(f);
    p.flags = f.u16("NiVertexColorProperty flags");
    p.vertex_mode = f.u32("NiVertexColorProperty vertex mode");
    p.lighting_mode = f.u32("NiVertexColorProperty lighting mode");
    return p;
}

NetImmerseNiFlagProperty flag_property(Fields& f, std::string_view type_name) {
    NetImmerseNiFlagProperty p;
    p.object = object_net(f);
    p.flags = f.u16(fmt::format("{} flags", type_name));
    return p;
}

NetImmerseNiAlphaProperty alpha_property(Fields& f) {
    NetImmerseNiAlphaProperty p;
    p.object = object_net(f);
    p.flags = f.u16("NiAlphaProperty flags");
    p.threshold = f.u8("NiAlphaProperty threshold");
    return p;
}

NetImmerseNiMaterialProperty material_property(Fields& f) {
    NetImmerseNiMaterialProperty p;
    p.object = object_net(f);
    p.flags = f.u16("NiMaterialProperty flags");
    p.ambient = f.vec3("NiMaterialProperty ambient");
    p.diffuse = f.vec3("NiMaterialProperty diffuse");
    p.specular = f.vec3("NiMaterialProperty specular");
    p.emissive = f.vec3("NiMaterialProperty emissive");
    p.glossiness = f.f32("NiMaterialProperty glossiness");
    p.alpha = f.f32("NiMaterialProperty alpha");
    return p;
}

NetImmerseNiSpecularProperty specular_property(Fields& f) {
    NetImmerseNiSpecularProperty p;
    p.object = object_net(f);
    p.flags = f.u16("NiSpecularProperty flags");
    return p;
}

NetImmerseNiStencilProperty stencil_property(Fields& f) {
    NetImmerseNiStencilProperty p;
    p.object = object_net(f);
    p.flags = f.u16("NiStencilProperty flags");
    p.stencil_enabled = f.u8("NiStencilProperty enabled");
    p.stencil_function = f.u32("NiStencilProperty function");
    p.stencil_ref = f.u32("NiStencilProperty ref");
    p.stencil_mask = f.u32("NiStencilProperty mask");
    p.fail_action = f.u32("NiStencilProperty fail action");
    p.z_fail_action = f.u32("NiStencilProperty z fail action");
    p.pass_action = f.u32("NiStencilProperty pass action");
    p.draw_mode = f.u32("NiStencilProperty draw mode");
    return p;
}

NetImmerseTextureSlot texture_slot(Fields& f, std::string_view label) {
    NetImmerseTextureSlot s;
    s.source_ref = f.u32(label);
    s.clamp_mode = f.u32(label);
    s.filter_mode = f.u32(label);
    s.uv_set = f.u32(label);
    s.ps2_l = f.i16(label);
    s.ps2_k = f.i16(label);
    return s;
}

std::optional<NetImmerseTextureSlot> optional_texture_slot(Fields& f, std::string_view label) {
    if (f.u8(label) == 0 || !f.ok()) {
        return std::nullopt;
    }
    return texture_slot(f, label);
}

NetImmerseShaderTextureSlot shader_texture_slot(Fields& f) {
    NetImmerseShaderTextureSlot s;
    if (f.u8("shader texture used") != 0) {
        s.texture = texture_slot(f, "shader texture");
        s.map_index = f.u32("shader texture map index");
    }
    return s;
}

NetImmerseNiTexturingProperty texturing_property(Fields& f) {
    NetImmerseNiTexturingProperty p;
    p.object = object_net(f);
    p.flags = f.u16("NiTexturingProperty flags");
    p.apply_mode = f.u32("NiTexturingProperty apply mode");
    p.texture_count = f.u32("NiTexturingProperty texture count");
    p.base_texture = optional_texture_slot(f, "base texture");
    p.dark_texture = optional_texture_slot(f, "dark texture");
    p.detail_texture = optional_texture_slot(f, "detail texture");
    p.gloss_texture = optional_texture_slot(f, "gloss texture");
    p.glow_texture = optional_texture_slot(f, "glow texture");
    p.bump_map_texture = optional_texture_slot(f, "bump texture");
    p.decal_0_texture = optional_texture_slot(f, "decal0 texture");
    const std::uint32_t shader_count = f.u32("NiTexturingProperty shader texture count");
    p.shader_textures = f.list(shader_count, [&] { return shader_texture_slot(f); });
    return p;
}

NetImmerseNiSourceTexture source_texture(Fields& f, std::uint32_t version) {
    NetImmerseNiSourceTexture t;
    t.object = object_net(f);
    t.use_external = f.u8("NiSourceTexture use external");
    if (!f.ok()) {
        return t;
    }
    if (t.use_external == 0 && version < kNifVersion10_0_1_4) {
        t.use_internal = f.u8("NiSourceTexture use internal");
        if (*t.use_internal != 0) {
            t.pixel_data_ref = f.u32("NiSourceTexture pixel data ref");
        }
    } else if (t.use_external == 1) {
        t.file_name = f.text("NiSourceTexture external file");
    } else {
        t.pixel_data_ref = f.u32("NiSourceTexture pixel data ref");
    }
    t.pixel_layout = f.u32("NiSourceTexture pixel layout");
    t.use_mipmaps = f.u32("NiSourceTexture mipmap format");
    t.alpha_format = f.u32("NiSourceTexture alpha format");
    t.is_static = f.u8("NiSourceTexture static flag");
    return t;
}

NetImmerseNiTextureEffect texture_effect(Fields& f, std::uint32_t version) {
    NetImmerseNiTextureEffect e;
    e.av_object = av_object(f);
    e.model_projection_matrix = f.matrix33("NiTextureEffect matrix");
    e.model_projection_translation = f.vec3("NiTextureEffect translation");
    e.texture_filtering = f.u32("NiTextureEffect filtering");
    e.texture_clamping = f.u32("NiTextureEffect clamping");
    e.texture_type = f.u32("NiTextureEffect texture type");
    e.coordinate_generation_type = f.u32("NiTextureEffect coordinate generation");
    e.source_texture_ref = f.u32("NiTextureEffect source texture");
    e.enable_plane = f.u8("NiTextureEffect enable plane");
    e.plane = plane(f, "NiTextureEffect plane");
    if (version < kNifVersion10_2_0_0) {
        e.ps2_l = f.i16("NiTextureEffect PS2 L");
        e.ps2_k = f.i16("NiTextureEffect PS2 K");
    }
    return e;
}

NetImmerseNiPixelData pixel_data(Fields& f, std::uint32_t version) {
    NetImmerseNiPixelData d;
    NetImmerseNiPixelFormat& format = d.pixel_format;
    format.pixel_format = f.u32("NiPixelFormat format");
    format.red_mask = f.u32("NiPixelFormat red mask");
    format.green_mask = f.u32("NiPixelFormat green mask");
    format.blue_mask = f.u32("NiPixelFormat blue mask");
    format.alpha_mask = f.u32("NiPixelFormat alpha mask");
    format.bits_per_pixel = f.u32("NiPixelFormat bits per pixel");
    const std::vector<std::uint8_t> fast_compare = f.raw_bytes(8, "NiPixelFormat fast compare");
    if (f.ok()) {
        std::copy(fast_compare.begin(), fast_compare.end(), format.old_fast_compare.begin());
    }
    if (version >= kNifVersion10_1_0_0) {
        format.tiling = f.u32("NiPixelFormat tiling");
    }
    d.palette_ref = f.u32("NiPixelData palette ref");
    const std::uint32_t mipmap_count = f.u32("NiPixelData mipmap count");
    d.bytes_per_pixel = f.u32("NiPixelData bytes per pixel");
    d.mipmaps = f.list(mipmap_count, [&] {
        NetImmerseMipMap level;
        level.width = f.u32("NiPixelData mipmap width");
        level.height = f.u32("NiPixelData mipmap height");
        level.offset = f.u32("NiPixelData mipmap offset");
        return level;
    });
    const std::uint32_t pixel_count = f.u32("NiPixelData pixel byte count");
    d.pixel_data = f.raw_bytes(pixel_count, "NiPixelData pixels");
    return d;
}

// ---- Extra data

NetImmerseNiStringExtraData string_extra_data(Fields& f) {
    NetImmerseNiStringExtraData e;
    e.name = f.text("NiStringExtraData name");
    e.string_data = f.text("NiStringExtraData string data");
    return e;
}

NetImmerseNiBooleanExtraData boolean_extra_data(Fields& f) {
    NetImmerseNiBooleanExtraData e;
    e.name = f.text("NiBooleanExtraData name");
    e.value = f.flag("NiBooleanExtraData value");
    return e;
}

NetImmerseNiIntegerExtraData integer_extra_data(Fields& f) {
    NetImmerseNiIntegerExtraData e;
    e.name = f.text("NiIntegerExtraData name");
    e.value = f.u32("NiIntegerExtraData value");
    return e;
}

// ---- Geometry data

NetImmerseNiGeometryData geometry_data(Fields& f) {
    NetImmerseNiGeometryData g;
    g.num_vertices = f.u16("NiGeometryData vertex count");
    const std::uint16_t n = g.num_vertices;
    if (f.u8("NiGeometryData has vertices") != 0 && f.ok()) {
        g.vertices = f.vec3_list(n, "NiGeometryData vertex");
    }
    g.num_uv_sets = f.u8("NiGeometryData UV set count");
    g.extra_vectors_flags = f.u8("NiGeometryData extra vectors flags");
    if (f.u8("NiGeometryData has normals") != 0 && f.ok()) {
        g.normals = f.vec3_list(n, "NiGeometryData normal");
    }
    g.center = f.vec3("NiGeometryData center");
    g.radius = f.f32("NiGeometryData radius");
    if (f.u8("NiGeometryData has colors") != 0 && f.ok()) {
        g.vertex_colors = f.list(n, [&] { return f.quad("NiGeometryData color"); });
    }
    g.uv_sets = f.list(g.num_uv_sets & 0x3Fu, [&] {
        return f.list(n, [&] {
            NifUv uv{};
            uv[0] = f.f32("NiGeometryData u");
            uv[1] = f.f32("NiGeometryData v");
            return uv;
        });
    });
    g.consistency_flags = f.u16("NiGeometryData consistency flags");
    return g;
}

NetImmerseNiTriShapeData tri_shape_data(Fields& f, std::uint32_t version) {
    NetImmerseNiTriShapeData d;
    d.geometry = geometry_data(f);
    d.num_triangles = f.u16("NiTriShapeData triangle count");
    d.num_triangle_points = f.u32("NiTriShapeData point count");
    const bool has_triangles = version < kNifVersion10_1_0_0 || f.u8("NiTriShapeData has triangles") != 0;
    if (has_triangles && f.ok()) {
        d.triangles = triangles(f, d.num_triangles, "NiTriShapeData triangle");
    }
    const std::uint16_t group_count = f.u16("NiTriShapeData match group count");
    d.match_groups = f.list(group_count, [&] {
        const std::uint16_t size = f.u16("NiTriShapeData match group size");
        return NetImmerseMatchGroup{f.u16_list(size, "NiTriShapeData match group vertex")};
    });
    return d;
}

NetImmerseNiTriStripsData tri_strips_data(Fields& f, std::uint32_t version) {
    NetImmerseNiTriStripsData d;
    d.geometry = geometry_data(f);
    d.num_triangles = f.u16("NiTriStripsData triangle count");
    const std::uint16_t strip_count = f.u16("NiTriStripsData strip count");
    d.strip_lengths = f.u16_list(strip_count, "NiTriStripsData strip length");
    const bool has_points = version <= kNifVersion10_0_1_2 || f.u8("NiTriStripsData has points") != 0;
    if (has_points && f.ok()) {
        std::vector<std::vector<std::uint16_t>> points;
        for (const std::uint16_t length : d.strip_lengths) {
            points.push_back(f.u16_list(length, "NiTriStripsData point"));
            if (!f.ok()) {
                break;
            }
        }
        d.points = std::move(points);
    }
    return d;
}

// ---- Skinning

NetImmerseNiSkinInstance skin_instance(Fields& f, std::uint32_t version) {
    NetImmerseNiSkinInstance s;
    s.data_ref = f.u32("NiSkinInstance data ref");
    if (version >= kNifVersion10_1_0_0) {
        s.skin_partition_ref = f.u32("NiSkinInstance skin partition ref");
    }
    s.skeleton_root_ref = f.u32("NiSkinInstance skeleton root ref");
    const std::uint32_t bone_count = f.u32("NiSkinInstance bone count");
    s.bone_refs = f.u32_list(bone_count, "NiSkinInstance bone ref");
    return s;
}

NetImmerseNiSkinBoneData skin_bone_data(Fields& f, bool has_vertex_weights) {
    constexpr std::string_view label = "NiSkinData bone";
    NetImmerseNiSkinBoneData b;
    b.skin_transform = transform(f, label);
    b.bounding_sphere = vec3_and_float(f, label);
    const std::uint16_t weight_count = f.u16(label);
    if (has_vertex_weights) {
        b.vertex_weights = f.list(weight_count, [&] {
            NetImmerseNiSkinWeight w;
            w.vertex_index = f.u16(label);
            w.weight = f.f32(label);
            return w;
        });
    }
    return b;
}

NetImmerseNiSkinData skin_data(Fields& f, std::uint32_t version) {
    NetImmerseNiSkinData s;
    s.skin_transform = transform(f, "NiSkinData skin transform");
    const std::uint32_t bone_count = f.u32("NiSkinData bone count");
    if (version < kNifVersion10_1_0_0) {
        s.skin_partition_ref = f.u32("NiSkinData skin partition ref");
    }
    s.has_vertex_weights = f.flag("NiSkinData has vertex weights");
    s.bones = f.list(bone_count, [&] { return skin_bone_data(f, s.has_vertex_weights); });
    return s;
}

// Per partition vertex, `per_vertex` values; lists that take no bytes are charged to the empty-entry budget.
template <typename ReadValue>
auto per_vertex_lists(Fields& f, std::uint16_t vertex_count, std::uint16_t per_vertex, std::string_view label,
                      ReadValue&& read_value) {
    if (per_vertex == 0 && !f.charge_empty_entries(vertex_count, label)) {
        return std::vector<std::vector<decltype(read_value())>>{};
    }
    return f.list(vertex_count, [&] { return f.list(per_vertex, read_value); });
}

NetImmerseSkinPartition skin_partition_record(Fields& f, std::uint32_t version) {
    NetImmerseSkinPartition p;
    p.vertex_count = f.u16("SkinPartition vertex count");
    p.triangle_count = f.u16("SkinPartition triangle count");
    p.bone_count = f.u16("SkinPartition bone count");
    p.strip_count = f.u16("SkinPartition strip count");
    p.weights_per_vertex = f.u16("SkinPartition weights per vertex");
    p.bones = f.u16_list(p.bone_count, "SkinPartition bone");
    const bool modern = version >= kNifVersion10_1_0_0;
    if (!modern || f.u8("SkinPartition has vertex map") != 0) {
        p.vertex_map = f.u16_list(p.vertex_count, "SkinPartition vertex map");
    }
    if ((!modern || f.u8("SkinPartition has vertex weights") != 0) && f.ok()) {
        p.vertex_weights = per_vertex_lists(f, p.vertex_count, p.weights_per_vertex, "SkinPartition vertex weight",
                                            [&] { return f.f32("SkinPartition vertex weight"); });
    }
    p.strip_lengths = f.u16_list(p.strip_count, "SkinPartition strip length");
    if ((!modern || f.u8("SkinPartition has faces") != 0) && f.ok()) {
        if (p.strip_count != 0) {
            for (const std::uint16_t length : p.strip_lengths) {
                p.strips.push_back(f.u16_list(length, "SkinPartition strip index"));
                if (!f.ok()) {
                    break;
                }
            }
        } else {
            p.triangles = triangles(f, p.triangle_count, "SkinPartition triangle");
        }
    }
    if (f.u8("SkinPartition has bone indices") != 0 && f.ok()) {
        p.bone_indices = per_vertex_lists(f, p.vertex_count, p.weights_per_vertex, "SkinPartition bone index",
                                          [&] { return f.u8("SkinPartition bone index"); });
    }
    return p;
}

NetImmerseNiSkinPartition skin_partition(Fields& f, std::uint32_t version) {
    const std::uint32_t count = f.u32("NiSkinPartition partition count");
    return NetImmerseNiSkinPartition{f.list(count, [&] { return skin_partition_record(f, version); })};
}

// ---- Keys

NetImmerseTbc tbc(Fields& f, std::string_view label) {
    NetImmerseTbc t;
    t.tension = f.f32(label);
    t.continuity = f.f32(label);
    t.bias = f.f32(label);
    return t;
}

std::vector<NetImmerseFloatKey> float_keys(Fields& f, std::uint64_t count, std::uint32_t code, std::string_view label) {
    return f.list(count, [&] {
        NetImmerseFloatKey k;
        k.time = f.f32(label);
        k.value = f.f32(label);
        if (code == kNifInterpolationQuadratic) {
            k.forward = f.f32(label);
            k.backward = f.f32(label);
        } else if (code == kNifInterpolationTbc) {
            k.tbc = tbc(f, label);
        }
        return k;
    });
}

NetImmerseFloatKeyGroup float_key_group(Fields& f, std::string_view label) {
    NetImmerseFloatKeyGroup g;
    const std::uint32_t count = f.u32(label);
    if (count == 0 || !f.ok()) {
        return g;
    }
    g.interpolation = f.u32(label);
    g.keys = float_keys(f, count, *g.interpolation, label);
    return g;
}

NetImmerseVector3KeyGroup vector3_key_group(Fields& f, std::string_view label) {
    NetImmerseVector3KeyGroup g;
    const std::uint32_t count = f.u32(label);
    if (count == 0 || !f.ok()) {
        return g;
    }
    const std::uint32_t code = f.u32(label);
    g.interpolation = code;
    g.keys = f.list(count, [&] {
        NetImmerseVector3Key k;
        k.time = f.f32(label);
        k.value = f.vec3(label);
        if (code == kNifInterpolationQuadratic) {
            k.forward = f.vec3(label);
            k.backward = f.vec3(label);
        } else if (code == kNifInterpolationTbc) {
            k.tbc = tbc(f, label);
        }
        return k;
    });
    return g;
}

NetImmerseColorKeyGroup color_key_group(Fields& f, std::string_view label) {
    NetImmerseColorKeyGroup g;
    const std::uint32_t count = f.u32(label);
    if (count == 0 || !f.ok()) {
        return g;
    }
    const std::uint32_t code = f.u32(label);
    g.interpolation = code;
    g.keys = f.list(count, [&] {
        NetImmerseColorKey k;
        k.time = f.f32(label);
        k.value = f.quad(label);
        if (code == kNifInterpolationQuadratic) {
            k.forward = f.quad(label);
            k.backward = f.quad(label);
        } else if (code == kNifInterpolationTbc) {
            tbc(f, label);  // Colour keys keep no TBC parameters.
        }
        return k;
    });
    return g;
}

NetImmerseNiVisData vis_data(Fields& f) {
    const std::uint32_t count = f.u32("NiVisData key count");
    return NetImmerseNiVisData{f.list(count, [&] {
        NetImmerseByteKey k;
        k.time = f.f32("NiVisData key time");
        k.value = f.u8("NiVisData key value");
        return k;
    })};
}

NetImmerseNiUvData uv_data(Fields& f) {
    NetImmerseNiUvData d;
    for (int group = 0; group < 4 && f.ok(); ++group) {
        NetImmerseFloatKeyGroup read = float_key_group(f, fmt::format("NiUVData group {}", group));
        if (f.ok()) {
            d.groups.push_back(std::move(read));
        }
    }
    return d;
}

NetImmerseNiKeyframeData keyframe_data(Fields& f, std::uint32_t version) {
    NetImmerseNiKeyframeData d;
    d.num_rotation_keys = f.u32("NiKeyframeData rotation count");
    if (d.num_rotation_keys != 0 && f.ok()) {
        const std::uint32_t type = f.u32("NiKeyframeData rotation type");
        d.rotation_type = type;
        if (type == kNifInterpolationXyzRotation) {
            if (version <= kNifVersion10_1_0_0) {
                d.order = f.f32("NiKeyframeData XYZ order");
            }
            for (int axis = 0; axis < 3 && f.ok(); ++axis) {
                d.xyz_rotations.push_back(float_key_group(f, "NiKeyframeData XYZ rotation"));
            }
        } else {
            constexpr std::string_view label = "NiKeyframeData rotation key";
            d.quaternion_keys = f.list(d.num_rotation_keys, [&] {
                NetImmerseQuaternionKey k;
                k.time = f.f32(label);
                k.value = f.quad(label);
                if (type == kNifInterpolationQuadratic) {
                    k.forward = f.quad(label);
                    k.backward = f.quad(label);
                } else if (type == kNifInterpolationTbc) {
                    k.tbc = tbc(f, label);
                }
                return k;
            });
        }
    }
    d.translations = vector3_key_group(f, "NiKeyframeData translations");
    d.scales = float_key_group(f, "NiKeyframeData scales");
    return d;
}

// ---- Morph and collision

NetImmerseNiMorphData morph_data(Fields& f) {
    NetImmerseNiMorphData d;
    d.num_morphs = f.u32("NiMorphData morph count");
    d.num_vertices = f.u32("NiMorphData vertex count");
    d.relative_targets = f.u8("NiMorphData relative targets");
    d.morphs = f.list(d.num_morphs, [&] {
        NetImmerseMorph m;
        m.num_keys = f.u32("NiMorphData key count");
        m.interpolation = f.u32("NiMorphData interpolation");
        if (f.ok()) {
            m.keys = float_keys(f, m.num_keys, m.interpolation, "NiMorphData key");
        }
        m.vectors = f.vec3_list(d.num_vertices, "NiMorphData vector");
        return m;
    });
    return d;
}

constexpr std::string_view kBoundingVolumeLabel = "NiCollisionData bounding volume";

NetImmerseBoundingVolume bounding_volume(Fields& f, std::uint32_t depth) {
    const std::string_view label = kBoundingVolumeLabel;
    if (depth > kNifBoundingVolumeMaxDepth) {
        f.fail(nif_invalid_data_error(
            f.source_path(), fmt::format("{} nesting is deeper than {} levels", label, kNifBoundingVolumeMaxDepth)));
        return {};
    }
    const std::uint32_t code = f.u32(label);
    if (!f.ok()) {
        return {};
    }
    switch (code) {
        case 0:
            return {vec3_and_float(f, label)};
        case 1: {
            NetImmerseBoxBoundingVolume box;
            box.center = f.vec3(label);
            for (auto& axis : box.axes) {
                axis = f.vec3(label);
            }
            box.extent = f.vec3(label);
            return {box};
        }
        case 2: {
            NetImmerseCapsuleBoundingVolume capsule;
            capsule.center = f.vec3(label);
            capsule.origin = f.vec3(label);
            capsule.extent = f.f32(label);
            capsule.radius = f.f32(label);
            return {capsule};
        }
        case 4: {
            const std::uint32_t count = f.u32(label);
            return {NetImmerseUnionBoundingVolume{f.list(count, [&] { return bounding_volume(f, depth + 1); })}};
        }
        case 5: {
            NetImmerseHalfSpaceBoundingVolume half_space;
            half_space.plane = plane(f, label);
            half_space.center = f.vec3(label);
            return {half_space};
        }
        default:
            return {NetImmerseUnknownBoundingVolume{code}};
    }
}

NetImmerseNiCollisionData collision_data(Fields& f, std::uint32_t version) {
    NetImmerseNiCollisionData d;
    d.object.target_ref = f.u32("NiCollisionObject target ref");
    d.propagation_mode = f.u32("NiCollisionData propagation mode");
    if (version >= kNifVersion10_1_0_0) {
        d.collision_mode = f.u32("NiCollisionData collision mode");
    }
    d.use_abv = f.u8("NiCollisionData use ABV");
    if (d.use_abv == 1 && f.ok()) {
        d.bounding_volume = bounding_volume(f, 0);
    }
    return d;
}

// ---- Particles

NetImmerseNiParticlesData particles_data(Fields& f) {
    NetImmerseNiParticlesData d;
    d.geometry = geometry_data(f);
    d.particle_radius = f.f32("NiParticlesData particle radius");
    d.num_active = f.u16("NiParticlesData active count");
    const std::uint16_t n = d.geometry.num_vertices;
    if (f.u8("NiParticlesData has sizes") != 0 && f.ok()) {
        d.sizes = f.list(n, [&] { return f.f32("NiParticlesData size"); });
    }
    if (f.u8("NiParticlesData has rotations") != 0 && f.ok()) {
        d.rotations = f.list(n, [&] { return f.quad("NiParticlesData rotation"); });
    }
    return d;
}

NetImmerseNiParticleInfo particle_info(Fields& f) {
    NetImmerseNiParticleInfo p;
    p.velocity = f.vec3("NiParticleInfo velocity");
    p.unknown_vector = f.vec3("NiParticleInfo unknown vector");
    p.lifetime = f.f32("NiParticleInfo lifetime");
    p.lifespan = f.f32("NiParticleInfo lifespan");
    p.timestamp = f.f32("NiParticleInfo timestamp");
    p.unknown_short = f.u16("NiParticleInfo unknown short");
    p.vertex_id = f.u16("NiParticleInfo vertex id");
    return p;
}

NetImmerseNiParticleModifier particle_modifier(Fields& f) {
    NetImmerseNiParticleModifier m;
    m.next_modifier_ref = f.u32("NiParticleModifier next ref");
    m.controller_ref = f.u32("NiParticleModifier controller ref");
    return m;
}

NetImmerseNiGravity gravity(Fields& f) {
    NetImmerseNiGravity g;
    g.modifier = particle_modifier(f);
    g.decay = f.f32("NiGravity decay");
    g.force = f.f32("NiGravity force");
    g.field_type = f.u32("NiGravity type");
    g.position = f.vec3("NiGravity position");
    g.direction = f.vec3("NiGravity direction");
    return g;
}

NetImmerseNiParticleRotation particle_rotation(Fields& f) {
    NetImmerseNiParticleRotation r;
    r.modifier = particle_modifier(f);
    r.random_initial_axis = f.u8("NiParticleRotation random axis");
    r.initial_axis = f.vec3("NiParticleRotation initial axis");
    r.rotation_speed = f.f32("NiParticleRotation speed");
    return r;
}

NetImmerseNiParticleGrowFade particle_grow_fade(Fields& f) {
    NetImmerseNiParticleGrowFade g;
    g.modifier = particle_modifier(f);
    g.grow = f.f32("NiParticleGrowFade grow");
    g.fade = f.f32("NiParticleGrowFade fade");
    return g;
}

NetImmerseNiPlanarCollider planar_collider(Fields& f) {
    NetImmerseNiPlanarCollider c;
    c.collider.modifier = particle_modifier(f);
    c.collider.bounce = f.f32("NiParticleCollider bounce");
    c.collider.spawn_on_collide = f.flag("NiParticleCollider spawn flag");
    c.collider.die_on_collide = f.flag("NiParticleCollider die flag");
    c.height = f.f32("NiPlanarCollider height");
    c.width = f.f32("NiPlanarCollider width");
    c.position = f.vec3("NiPlanarCollider position");
    c.x_axis = f.vec3("NiPlanarCollider x vector");
    c.y_axis = f.vec3("NiPlanarCollider y vector");
    c.plane = plane(f, "NiPlanarCollider plane");
    return c;
}

// ---- Controllers, sequences and text keys

NetImmerseNiTimeController time_controller(Fields& f) {
    NetImmerseNiTimeController c;
    c.next_controller_ref = f.u32("NiTimeController next ref");
    c.flags = f.u16("NiTimeController flags");
    c.frequency = f.f32("NiTimeController frequency");
    c.phase = f.f32("NiTimeController phase");
    c.start_time = f.f32("NiTimeController start time");
    c.stop_time = f.f32("NiTimeController stop time");
    c.target_ref = f.u32("NiTimeController target ref");
    return c;
}

NetImmerseNiParticleSystemController particle_system_controller(Fields& f) {
    NetImmerseNiParticleSystemController c;
    c.controller = time_controller(f);
    c.speed = f.f32("NiParticleSystemController speed");
    c.speed_random = f.f32("NiParticleSystemController speed random");
    c.vertical_direction = f.f32("NiParticleSystemController vertical direction");
    c.vertical_angle = f.f32("NiParticleSystemController vertical angle");
    c.horizontal_direction = f.f32("NiParticleSystemController horizontal direction");
    c.horizontal_angle = f.f32("NiParticleSystemController horizontal angle");
    c.initial_normal = f.vec3("NiParticleSystemController normal");
    c.initial_color = f.quad("NiParticleSystemController color");
    c.size = f.f32("NiParticleSystemController size");
    c.emit_start_time = f.f32("NiParticleSystemController emit start");
    c.emit_stop_time = f.f32("NiParticleSystemController emit stop");
    c.unknown_byte = f.u8("NiParticleSystemController unknown byte");
    c.emit_rate = f.f32("NiParticleSystemController emit rate");
    c.lifetime = f.f32("NiParticleSystemController lifetime");
    c.lifetime_random = f.f32("NiParticleSystemController lifetime random");
    c.emit_flags = f.u16("NiParticleSystemController emit flags");
    c.start_random = f.vec3("NiParticleSystemController start random");
    c.emitter_ref = f.u32("NiParticleSystemController emitter ref");
    c.unknown_short_2 = f.u16("NiParticleSystemController unknown short 2");
    c.unknown_float_13 = f.f32("NiParticleSystemController unknown float 13");
    c.unknown_int_1 = f.i32("NiParticleSystemController unknown int 1");
    c.unknown_int_2 = f.i32("NiParticleSystemController unknown int 2");
    c.unknown_short_3 = f.u16("NiParticleSystemController unknown short 3");
    const std::uint16_t particle_count = f.u16("NiParticleSystemController particle count");
    c.num_valid = f.u16("NiParticleSystemController valid count");
    c.particles = f.list(particle_count, [&] { return particle_info(f); });
    c.unknown_link_ref = f.u32("NiParticleSystemController unknown link");
    c.particle_extra_ref = f.u32("NiParticleSystemController particle extra");
    c.unknown_link_2_ref = f.u32("NiParticleSystemController unknown link 2");
    c.trailer = f.u8("NiParticleSystemController trailer");
    return c;
}

NetImmerseNiParticleMeshesData particle_meshes_data(Fields& f) {
    NetImmerseNiParticleMeshesData d;
    d.particles = particles_data(f);
    d.container_node_ref = f.u32("NiParticleMeshesData container");
    return d;
}

NetImmerseNiParticleMeshModifier particle_mesh_modifier(Fields& f) {
    NetImmerseNiParticleMeshModifier m;
    m.modifier = particle_modifier(f);
    const std::uint32_t count = f.u32("NiParticleMeshModifier mesh count");
    m.particle_mesh_refs = f.u32_list(count, "NiParticleMeshModifier mesh ref");
    return m;
}

NetImmerseNiParticleColorModifier particle_color_modifier(Fields& f) {
    NetImmerseNiParticleColorModifier m;
    m.modifier = particle_modifier(f);
    m.color_data_ref = f.u32("NiParticleColorModifier color ref");
    return m;
}

NetImmerseNiUvController uv_controller(Fields& f) {
    NetImmerseNiUvController c;
    c.controller = time_controller(f);
    c.texture_set = f.u16("NiUVController texture set");
    c.data_ref = f.u32("NiUVController data ref");
    return c;
}

template <typename Record>
Record data_controller(Fields& f, std::string_view data_label) {
    Record c;
    c.controller = time_controller(f);
    c.data_ref = f.u32(data_label);
    return c;
}

NetImmerseNiMaterialColorController material_color_controller(Fields& f, std::uint32_t version) {
    NetImmerseNiMaterialColorController c;
    c.controller = time_controller(f);
    if (version >= kNifVersion10_1_0_0) {
        c.target_color = f.u32("NiMaterialColorController target color");
    } else {
        c.target_color = (c.controller.flags >> 4) & 3u;
    }
    c.data_ref = f.u32("NiMaterialColorController data ref");
    return c;
}

NetImmerseNiGeomMorpherController geom_morpher_controller(Fields& f, std::uint32_t version) {
    NetImmerseNiGeomMorpherController c;
    c.controller = time_controller(f);
    if (version >= kNifVersion10_0_1_3) {
        c.morpher_flags = f.u16("NiGeomMorpherController flags");
    }
    c.data_ref = f.u32("NiGeomMorpherController data ref");
    c.always_update = f.u8("NiGeomMorpherController always update");
    return c;
}

NetImmerseNiBoneLodController bone_lod_controller(Fields& f) {
    NetImmerseNiBoneLodController c;
    c.controller = time_controller(f);
    c.lod = f.u32("NiBoneLODController lod");
    const std::uint32_t lod_count = f.u32("NiBoneLODController lod count");
    f.u32("NiBoneLODController node group count");  // Stored but not used: the LOD count gives the groups.
    c.node_groups = f.list(lod_count, [&] {
        const std::uint32_t count = f.u32("NiBoneLODController node count");
        return f.u32_list(count, "NiBoneLODController node ref");
    });
    const std::uint32_t shape_group_count = f.u32("NiBoneLODController shape group count");
    c.shape_groups = f.list(shape_group_count, [&] {
        const std::uint32_t count = f.u32("NiBoneLODController skin info count");
        return f.list(count, [&] {
            NetImmerseNiBoneLodSkinInfo info;
            info.shape_ref = f.u32("NiBoneLODController shape ref");
            info.skin_instance_ref = f.u32("NiBoneLODController skin instance ref");
            return info;
        });
    });
    const std::uint32_t shape_ref_count = f.u32("NiBoneLODController shape ref count");
    c.shape_refs = f.u32_list(shape_ref_count, "NiBoneLODController shape group ref");
    return c;
}

NetImmerseNiControllerSequence controller_sequence(Fields& f, std::uint32_t version) {
    NetImmerseNiControllerSequence s;
    if (version > kNifVersion10_1_0_0) {
        f.fail(nif_invalid_data_error(
            f.source_path(),
            fmt::format("NiControllerSequence version {:#010x} uses an unsupported controlled-block layout", version)));
        return s;
    }
    s.name = f.text("NiControllerSequence name");
    s.accum_root_name = f.text("NiControllerSequence accumulation root");
    s.text_keys_ref = f.u32("NiControllerSequence text keys");
    const std::uint32_t count = f.u32("NiControllerSequence controlled block count");
    s.controlled_blocks = f.list(count, [&] {
        NetImmerseControlledBlock block;
        block.target_name = f.text("NiControllerSequence target name");
        block.controller_ref = f.u32("NiControllerSequence controller");
        return block;
    });
    return s;
}

NetImmerseNiTextKeyExtraData text_key_extra_data(Fields& f) {
    NetImmerseNiTextKeyExtraData d;
    d.name = f.text("NiTextKeyExtraData name");
    const std::uint32_t count = f.u32("NiTextKeyExtraData key count");
    d.keys = f.list(count, [&] {
        NetImmerseTextKey key;
        key.time = f.f32("NiTextKeyExtraData key time");
        key.value = f.text("NiTextKeyExtraData key value");
        return key;
    });
    return d;
}

// ---- Dispatch

// Exact, case-sensitive match of the whole name; the length is compared first so most candidates cost one compare.
std::optional<Tag> kind_of_type_name(std::string_view type_name) {
    for (std::size_t i = 0; i < kNetImmerseBlockKindCount; ++i) {
        const std::string_view name = nif_block_kind_name(static_cast<Tag>(i));
        if (name.size() == type_name.size() && name == type_name) {
            return static_cast<Tag>(i);
        }
    }
    return std::nullopt;
}

NetImmerseBlockKind read_kind(Fields& f, Tag tag, std::uint32_t version, std::string_view type_name) {
    using K = NetImmerseBlockKind;
    switch (tag) {
        case Tag::NiControllerSequence:
            return K::make<Tag::NiControllerSequence>(controller_sequence(f, version));
        case Tag::NiNode:
            return K::make<Tag::NiNode>(node(f));
        case Tag::NiBillboardNode:
            return K::make<Tag::NiBillboardNode>(billboard_node(f, version));
        case Tag::NiLODNode:
            return K::make<Tag::NiLODNode>(lod_node(f, version));
        case Tag::NiAmbientLight:
            return K::make<Tag::NiAmbientLight>(NetImmerseNiAmbientLight{light(f)});
        case Tag::NiDirectionalLight:
            return K::make<Tag::NiDirectionalLight>(NetImmerseNiDirectionalLight{light(f)});
        case Tag::NiPointLight:
            return K::make<Tag::NiPointLight>(point_light(f));
        case Tag::NiZBufferProperty:
            return K::make<Tag::NiZBufferProperty>(z_buffer_property(f));
        case Tag::NiVertexColorProperty:
            return K::make<Tag::NiVertexColorProperty>(vertex_color_property(f));
        case Tag::NiStringExtraData:
            return K::make<Tag::NiStringExtraData>(string_extra_data(f));
        case Tag::NiTriStrips:
            return K::make<Tag::NiTriStrips>(NetImmerseNiTriStrips{geometry(f)});
        case Tag::NiTriShape:
            return K::make<Tag::NiTriShape>(NetImmerseNiTriShape{geometry(f)});
        case Tag::NiParticleMeshes:
            return K::make<Tag::NiParticleMeshes>(NetImmerseNiParticleMeshes{geometry(f)});
        case Tag::NiIntegerExtraData:
            return K::make<Tag::NiIntegerExtraData>(integer_extra_data(f));
        case Tag::NiBooleanExtraData:
            return K::make<Tag::NiBooleanExtraData>(boolean_extra_data(f));
        case Tag::NiParticles:
            return K::make<Tag::NiParticles>(NetImmerseNiParticles{geometry(f)});
        case Tag::NiParticleSystemController:
            return K::make<Tag::NiParticleSystemController>(particle_system_controller(f));
        case Tag::NiParticleRotation:
            return K::make<Tag::NiParticleRotation>(particle_rotation(f));
        case Tag::NiParticleColorModifier:
            return K::make<Tag::NiParticleColorModifier>(particle_color_modifier(f));
        case Tag::NiParticleGrowFade:
            return K::make<Tag::NiParticleGrowFade>(particle_grow_fade(f));
        case Tag::NiParticleMeshModifier:
            return K::make<Tag::NiParticleMeshModifier>(particle_mesh_modifier(f));
        case Tag::NiGravity:
            return K::make<Tag::NiGravity>(gravity(f));
        case Tag::NiPlanarCollider:
            return K::make<Tag::NiPlanarCollider>(planar_collider(f));
        case Tag::NiColorData:
            return K::make<Tag::NiColorData>(NetImmerseNiColorData{color_key_group(f, "NiColorData keys")});
        case Tag::NiTexturingProperty:
            return K::make<Tag::NiTexturingProperty>(texturing_property(f));
        case Tag::NiSourceTexture:
            return K::make<Tag::NiSourceTexture>(source_texture(f, version));
        case Tag::NiAlphaProperty:
            return K::make<Tag::NiAlphaProperty>(alpha_property(f));
        case Tag::NiMaterialProperty:
            return K::make<Tag::NiMaterialProperty>(material_property(f));
        case Tag::NiSpecularProperty:
            return K::make<Tag::NiSpecularProperty>(specular_property(f));
        case Tag::NiStencilProperty:
            return K::make<Tag::NiStencilProperty>(stencil_property(f));
        case Tag::NiDitherProperty:
            return K::make<Tag::NiDitherProperty>(flag_property(f, type_name));
        case Tag::NiShadeProperty:
            return K::make<Tag::NiShadeProperty>(flag_property(f, type_name));
        case Tag::NiWireframeProperty:
            return K::make<Tag::NiWireframeProperty>(flag_property(f, type_name));
        case Tag::NiTriStripsData:
            return K::make<Tag::NiTriStripsData>(tri_strips_data(f, version));
        case Tag::NiTriShapeData:
            return K::make<Tag::NiTriShapeData>(tri_shape_data(f, version));
        case Tag::NiParticlesData:
            return K::make<Tag::NiParticlesData>(particles_data(f));
        case Tag::NiParticleMeshesData:
            return K::make<Tag::NiParticleMeshesData>(particle_meshes_data(f));
        case Tag::NiAlphaController:
            return K::make<Tag::NiAlphaController>(
                data_controller<NetImmerseNiAlphaController>(f, "NiAlphaController data ref"));
        case Tag::NiKeyframeController:
            return K::make<Tag::NiKeyframeController>(
                data_controller<NetImmerseNiKeyframeController>(f, "NiKeyframeController data ref"));
        case Tag::NiMaterialColorController:
            return K::make<Tag::NiMaterialColorController>(material_color_controller(f, version));
        case Tag::NiUVController:
            return K::make<Tag::NiUVController>(uv_controller(f));
        case Tag::NiGeomMorpherController:
            return K::make<Tag::NiGeomMorpherController>(geom_morpher_controller(f, version));
        case Tag::NiVisController:
            return K::make<Tag::NiVisController>(
                data_controller<NetImmerseNiVisController>(f, "NiVisController data ref"));
        case Tag::NiKeyframeData:
            return K::make<Tag::NiKeyframeData>(keyframe_data(f, version));
        case Tag::NiFloatData:
            return K::make<Tag::NiFloatData>(NetImmerseNiFloatData{float_key_group(f, "NiFloatData keys")});
        case Tag::NiPosData:
            return K::make<Tag::NiPosData>(NetImmerseNiPosData{vector3_key_group(f, "NiPosData keys")});
        case Tag::NiUVData:
            return K::make<Tag::NiUVData>(uv_data(f));
        case Tag::NiVisData:
            return K::make<Tag::NiVisData>(vis_data(f));
        case Tag::NiMorphData:
            return K::make<Tag::NiMorphData>(morph_data(f));
        case Tag::NiCollisionData:
            return K::make<Tag::NiCollisionData>(collision_data(f, version));
        case Tag::NiSkinData:
            return K::make<Tag::NiSkinData>(skin_data(f, version));
        case Tag::NiSkinInstance:
            return K::make<Tag::NiSkinInstance>(skin_instance(f, version));
        case Tag::NiSkinPartition:
            return K::make<Tag::NiSkinPartition>(skin_partition(f, version));
        case Tag::NiTextKeyExtraData:
            return K::make<Tag::NiTextKeyExtraData>(text_key_extra_data(f));
        case Tag::NiTextureEffect:
            return K::make<Tag::NiTextureEffect>(texture_effect(f, version));
        case Tag::NiPixelData:
            return K::make<Tag::NiPixelData>(pixel_data(f, version));
        case Tag::NiBoneLODController:
            return K::make<Tag::NiBoneLODController>(bone_lod_controller(f));
    }
    return {};
}

}  // namespace

NativeSourceRead<std::vector<std::uint16_t>> read_nif_u16_list(NativeSourceReader& reader, std::uint64_t count,
                                                               std::string_view label) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return run_reader(reader, allowance, [&](Fields& f) { return f.u16_list(count, label); });
}

NativeSourceRead<std::vector<std::uint32_t>> read_nif_u32_list(NativeSourceReader& reader, std::uint64_t count,
                                                               std::string_view label) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return run_reader(reader, allowance, [&](Fields& f) { return f.u32_list(count, label); });
}

NativeSourceRead<std::vector<NifTriangle>> read_nif_triangle_list(NativeSourceReader& reader, std::uint16_t count,
                                                                  std::string_view label) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return run_reader(reader, allowance, [&](Fields& f) { return triangles(f, count, label); });
}

NativeSourceRead<NetImmerseNiBound> read_nif_vec3_and_float(NativeSourceReader& reader, std::string_view label) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return run_reader(reader, allowance, [&](Fields& f) { return vec3_and_float(f, label); });
}

NativeSourceRead<NetImmerseNiTransform> read_nif_transform(NativeSourceReader& reader, std::string_view label) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return run_reader(reader, allowance, [&](Fields& f) { return transform(f, label); });
}

NativeSourceRead<std::vector<NetImmerseFloatKey>> read_nif_float_keys(NativeSourceReader& reader, std::uint64_t count,
                                                                      std::uint32_t interpolation,
                                                                      std::string_view label) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return run_reader(reader, allowance, [&](Fields& f) { return float_keys(f, count, interpolation, label); });
}

NativeSourceRead<NetImmerseFloatKeyGroup> read_nif_float_key_group(NativeSourceReader& reader, std::string_view label) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return run_reader(reader, allowance, [&](Fields& f) { return float_key_group(f, label); });
}

NativeSourceRead<NetImmerseBoundingVolume> read_nif_bounding_volume(NativeSourceReader& reader) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return run_reader(reader, allowance, [&](Fields& f) { return bounding_volume(f, 0); });
}

NifEmptyEntryAllowance NifEmptyEntryAllowance::for_file(std::uint64_t file_size) {
    constexpr std::uint64_t kFloor = 1u << 18;
    constexpr std::uint64_t kPerByte = 4;
    return {kFloor + kPerByte * file_size};
}

tl::expected<NetImmerseBlockKind, NetImmerseSourceError> read_nif_block_kind(NativeSourceReader& reader,
                                                                             std::uint32_t version,
                                                                             std::string_view type_name) {
    auto allowance = NifEmptyEntryAllowance::for_file(reader.bytes.size());
    return read_nif_block_kind(reader, version, type_name, allowance);
}

tl::expected<NetImmerseBlockKind, NetImmerseSourceError> read_nif_block_kind(NativeSourceReader& reader,
                                                                             std::uint32_t version,
                                                                             std::string_view type_name,
                                                                             NifEmptyEntryAllowance& allowance) {
    const std::optional<Tag> tag = kind_of_type_name(type_name);
    if (!tag) {
        return tl::unexpected(
            NetImmerseSourceError::unsupported_block_type(std::string(reader.source_path), std::string(type_name)));
    }
    auto kind = run_reader(reader, allowance, [&](Fields& f) { return read_kind(f, *tag, version, type_name); });
    if (!kind) {
        return tl::unexpected(NetImmerseSourceError::from_read_error(std::move(kind.error())));
    }
    return std::move(*kind);
}

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
