#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_diagnostics.hpp"

#include <tuple>
#include <type_traits>

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::netimmerse_nif_source {
namespace {

template <typename Record, typename Member>
struct Field {
    const char* name;
    Member Record::*member;
};

// Name and fields of each record type, in declaration order.
template <typename Record>
struct RecordShape;

#define NIF_RECORD(Type, ...)                                         \
    template <>                                                       \
    struct RecordShape<Type> {                                        \
        using T = Type;                                               \
        static constexpr const char* name = #Type;                    \
        static auto fields() { return std::make_tuple(__VA_ARGS__); } \
    };
#define F(field)                   \
    Field<T, decltype(T::field)> { \
#field, &T::field          \
    }

NIF_RECORD(NetImmerseNiBound, F(center), F(radius))
NIF_RECORD(NetImmerseNiPlane, F(normal), F(constant))
NIF_RECORD(NetImmerseNiTransform, F(rotation), F(translation), F(scale))
NIF_RECORD(NetImmerseNiObjectNet, F(name), F(extra_data_refs), F(controller_ref))
NIF_RECORD(NetImmerseNiAvObject, F(object), F(flags), F(translation), F(rotation), F(scale), F(property_refs),
           F(collision_object_ref))
NIF_RECORD(NetImmerseNiNode, F(av_object), F(child_refs), F(effect_refs))
NIF_RECORD(NetImmerseNiBillboardNode, F(node), F(billboard_mode))
NIF_RECORD(NetImmerseNiSwitchNode, F(node), F(switch_flags), F(active_child_index))
NIF_RECORD(NetImmerseLodRange, F(near_extent), F(far_extent))
NIF_RECORD(NetImmerseNiLodNode, F(switch_node), F(lod_center), F(lod_levels), F(lod_level_data_ref))
NIF_RECORD(NetImmerseNiLight, F(av_object), F(dimmer), F(ambient), F(diffuse), F(specular))
NIF_RECORD(NetImmerseNiAmbientLight, F(light))
NIF_RECORD(NetImmerseNiDirectionalLight, F(light))
NIF_RECORD(NetImmerseNiPointLight, F(light), F(constant_attenuation), F(linear_attenuation), F(quadratic_attenuation))
NIF_RECORD(NetImmerseNiGeometryShader, F(name), F(extra_data))
NIF_RECORD(NetImmerseNiGeometry, F(av_object), F(data_ref), F(skin_instance_ref), F(shader))
NIF_RECORD(NetImmerseNiTriShape, F(geometry))
NIF_RECORD(NetImmerseNiTriStrips, F(geometry))
NIF_RECORD(NetImmerseNiParticles, F(geometry))
NIF_RECORD(NetImmerseNiParticleMeshes, F(geometry))
NIF_RECORD(NetImmerseNiZBufferProperty, F(object), F(flags), F(function))
NIF_RECORD(NetImmerseNiVertexColorProperty, F(object), F(flags), F(vertex_mode), F(lighting_mode))
NIF_RECORD(NetImmerseNiFlagProperty, F(object), F(flags))
NIF_RECORD(NetImmerseNiAlphaProperty, F(object), F(flags), F(threshold))
NIF_RECORD(NetImmerseNiMaterialProperty, F(object), F(flags), F(ambient), F(diffuse), F(specular), F(emissive),
           F(glossiness), F(alpha))
NIF_RECORD(NetImmerseNiSpecularProperty, F(object), F(flags))
NIF_RECORD(NetImmerseNiStencilProperty, F(object), F(flags), F(stencil_enabled), F(stencil_function), F(stencil_ref),
           F(stencil_mask), F(fail_action), F(z_fail_action), F(pass_action), F(draw_mode))
NIF_RECORD(NetImmerseTextureSlot, F(source_ref), F(clamp_mode), F(filter_mode), F(uv_set), F(ps2_l), F(ps2_k))
NIF_RECORD(NetImmerseShaderTextureSlot, F(texture), F(map_index))
NIF_RECORD(NetImmerseNiTexturingProperty, F(object), F(flags), F(apply_mode), F(texture_count), F(base_texture),
           F(dark_texture), F(detail_texture), F(gloss_texture), F(glow_texture), F(bump_map_texture),
           F(decal_0_texture), F(shader_textures))
NIF_RECORD(NetImmerseNiSourceTexture, F(object), F(use_external), F(use_internal), F(file_name), F(pixel_data_ref),
           F(pixel_layout), F(use_mipmaps), F(alpha_format), F(is_static))
NIF_RECORD(NetImmerseNiTextureEffect, F(av_object), F(model_projection_matrix), F(model_projection_translation),
           F(texture_filtering), F(texture_clamping), F(texture_type), F(coordinate_generation_type),
           F(source_texture_ref), F(enable_plane), F(plane), F(ps2_l), F(ps2_k))
NIF_RECORD(NetImmerseNiPixelFormat, F(pixel_format), F(red_mask), F(green_mask), F(blue_mask), F(alpha_mask),
           F(bits_per_pixel), F(old_fast_compare), F(tiling))
NIF_RECORD(NetImmerseMipMap, F(width), F(height), F(offset))
NIF_RECORD(NetImmerseNiPixelData, F(pixel_format), F(palette_ref), F(mipmaps), F(bytes_per_pixel), F(pixel_data))
NIF_RECORD(NetImmerseNiStringExtraData, F(name), F(string_data))
NIF_RECORD(NetImmerseNiBooleanExtraData, F(name), F(value))
NIF_RECORD(NetImmerseNiIntegerExtraData, F(name), F(value))
NIF_RECORD(NetImmerseNiGeometryData, F(num_vertices), F(vertices), F(num_uv_sets), F(extra_vectors_flags), F(normals),
           F(center), F(radius), F(vertex_colors), F(uv_sets), F(consistency_flags))
NIF_RECORD(NetImmerseMatchGroup, F(vertex_indices))
NIF_RECORD(NetImmerseNiTriShapeData, F(geometry), F(num_triangles), F(num_triangle_points), F(triangles),
           F(match_groups))
NIF_RECORD(NetImmerseNiTriStripsData, F(geometry), F(num_triangles), F(strip_lengths), F(points))
NIF_RECORD(NetImmerseNiSkinInstance, F(data_ref), F(skin_partition_ref), F(skeleton_root_ref), F(bone_refs))
NIF_RECORD(NetImmerseNiSkinWeight, F(vertex_index), F(weight))
NIF_RECORD(NetImmerseNiSkinBoneData, F(skin_transform), F(bounding_sphere), F(vertex_weights))
NIF_RECORD(NetImmerseNiSkinData, F(skin_transform), F(skin_partition_ref), F(has_vertex_weights), F(bones))
NIF_RECORD(NetImmerseSkinPartition, F(vertex_count), F(triangle_count), F(bone_count), F(strip_count),
           F(weights_per_vertex), F(bones), F(vertex_map), F(vertex_weights), F(strip_lengths), F(strips), F(triangles),
           F(bone_indices))
NIF_RECORD(NetImmerseNiSkinPartition, F(partitions))
NIF_RECORD(NetImmerseTbc, F(tension), F(continuity), F(bias))
NIF_RECORD(NetImmerseFloatKey, F(time), F(value), F(forward), F(backward), F(tbc))
NIF_RECORD(NetImmerseVector3Key, F(time), F(value), F(forward), F(backward), F(tbc))
NIF_RECORD(NetImmerseColorKey, F(time), F(value), F(forward), F(backward))
NIF_RECORD(NetImmerseQuaternionKey, F(time), F(value), F(forward), F(backward), F(tbc))
NIF_RECORD(NetImmerseByteKey, F(time), F(value))
NIF_RECORD(NetImmerseFloatKeyGroup, F(interpolation), F(keys))
NIF_RECORD(NetImmerseVector3KeyGroup, F(interpolation), F(keys))
NIF_RECORD(NetImmerseColorKeyGroup, F(interpolation), F(keys))
NIF_RECORD(NetImmerseNiFloatData, F(data))
NIF_RECORD(NetImmerseNiColorData, F(data))
NIF_RECORD(NetImmerseNiPosData, F(data))
NIF_RECORD(NetImmerseNiVisData, F(keys))
NIF_RECORD(NetImmerseNiUvData, F(groups))
NIF_RECORD(NetImmerseNiKeyframeData, F(num_rotation_keys), F(rotation_type), F(quaternion_keys), F(order),
           F(xyz_rotations), F(translations), F(scales))
NIF_RECORD(NetImmerseMorph, F(num_keys), F(interpolation), F(keys), F(vectors))
NIF_RECORD(NetImmerseNiMorphData, F(num_morphs), F(num_vertices), F(relative_targets), F(morphs))
NIF_RECORD(NetImmerseNiCollisionObject, F(target_ref))
NIF_RECORD(NetImmerseBoxBoundingVolume, F(center), F(axes), F(extent))
NIF_RECORD(NetImmerseCapsuleBoundingVolume, F(center), F(origin), F(extent), F(radius))
NIF_RECORD(NetImmerseHalfSpaceBoundingVolume, F(plane), F(center))
NIF_RECORD(NetImmerseUnionBoundingVolume, F(members))
NIF_RECORD(NetImmerseUnknownBoundingVolume, F(code))
NIF_RECORD(NetImmerseNiCollisionData, F(object), F(propagation_mode), F(collision_mode), F(use_abv), F(bounding_volume))
NIF_RECORD(NetImmerseNiParticlesData, F(geometry), F(particle_radius), F(num_active), F(sizes), F(rotations))
NIF_RECORD(NetImmerseNiParticleInfo, F(velocity), F(unknown_vector), F(lifetime), F(lifespan), F(timestamp),
           F(unknown_short), F(vertex_id))
NIF_RECORD(NetImmerseNiParticleModifier, F(next_modifier_ref), F(controller_ref))
NIF_RECORD(NetImmerseNiGravity, F(modifier), F(decay), F(force), F(field_type), F(position), F(direction))
NIF_RECORD(NetImmerseNiParticleRotation, F(modifier), F(random_initial_axis), F(initial_axis), F(rotation_speed))
NIF_RECORD(NetImmerseNiParticleGrowFade, F(modifier), F(grow), F(fade))
NIF_RECORD(NetImmerseNiParticleCollider, F(modifier), F(bounce), F(spawn_on_collide), F(die_on_collide))
NIF_RECORD(NetImmerseNiPlanarCollider, F(collider), F(height), F(width), F(position), F(x_axis), F(y_axis), F(plane))
NIF_RECORD(NetImmerseNiParticleMeshesData, F(particles), F(container_node_ref))
NIF_RECORD(NetImmerseNiParticleMeshModifier, F(modifier), F(particle_mesh_refs))
NIF_RECORD(NetImmerseNiParticleColorModifier, F(modifier), F(color_data_ref))
NIF_RECORD(NetImmerseNiTimeController, F(next_controller_ref), F(flags), F(frequency), F(phase), F(start_time),
           F(stop_time), F(target_ref))
NIF_RECORD(NetImmerseNiParticleSystemController, F(controller), F(speed), F(speed_random), F(vertical_direction),
           F(vertical_angle), F(horizontal_direction), F(horizontal_angle), F(initial_normal), F(initial_color),
           F(size), F(emit_start_time), F(emit_stop_time), F(unknown_byte), F(emit_rate), F(lifetime),
           F(lifetime_random), F(emit_flags), F(start_random), F(emitter_ref), F(unknown_short_2), F(unknown_float_13),
           F(unknown_int_1), F(unknown_int_2), F(unknown_short_3), F(num_valid), F(particles), F(unknown_link_ref),
           F(particle_extra_ref), F(unknown_link_2_ref), F(trailer))
NIF_RECORD(NetImmerseNiUvController, F(controller), F(texture_set), F(data_ref))
NIF_RECORD(NetImmerseNiAlphaController, F(controller), F(data_ref))
NIF_RECORD(NetImmerseNiKeyframeController, F(controller), F(data_ref))
NIF_RECORD(NetImmerseNiVisController, F(controller), F(data_ref))
NIF_RECORD(NetImmerseNiMaterialColorController, F(controller), F(target_color), F(data_ref))
NIF_RECORD(NetImmerseNiGeomMorpherController, F(controller), F(morpher_flags), F(data_ref), F(always_update))
NIF_RECORD(NetImmerseNiBoneLodSkinInfo, F(shape_ref), F(skin_instance_ref))
NIF_RECORD(NetImmerseNiBoneLodController, F(controller), F(lod), F(node_groups), F(shape_groups), F(shape_refs))
NIF_RECORD(NetImmerseControlledBlock, F(target_name), F(controller_ref))
NIF_RECORD(NetImmerseNiControllerSequence, F(name), F(accum_root_name), F(text_keys_ref), F(controlled_blocks))
NIF_RECORD(NetImmerseTextKey, F(time), F(value))
NIF_RECORD(NetImmerseNiTextKeyExtraData, F(name), F(keys))
#undef F
#undef NIF_RECORD

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsArray : std::false_type {};
template <typename T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

void write_value(std::string& out, const NetImmerseBoundingVolume& volume);

template <typename T>
void write_value(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        fmt::format_to(std::back_inserter(out), "{}", +value);
    } else if constexpr (std::is_floating_point_v<T>) {
        fmt::format_to(std::back_inserter(out), "{}", value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        fmt::format_to(std::back_inserter(out), "{:?}", value);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& entry : value) {
            if (!first) {
                out += ", ";
            }
            first = false;
            write_value(out, entry);
        }
        out += ']';
    } else if constexpr (IsOptional<T>::value) {
        if (!value) {
            out += "None";
            return;
        }
        out += "Some(";
        write_value(out, *value);
        out += ')';
    } else {
        using Shape = RecordShape<T>;
        out += Shape::name;
        out += " { ";
        bool first = true;
        std::apply(
            [&](const auto&... fields) {
                ((out += first ? "" : ", ", first = false, out += fields.name, out += ": ",
                  write_value(out, value.*(fields.member))),
                 ...);
            },
            Shape::fields());
        out += " }";
    }
}

void write_value(std::string& out, const NetImmerseBoundingVolume& volume) {
    static constexpr const char* kVariantNames[] = {"Sphere", "Box", "Capsule", "Union", "HalfSpace", "Unknown"};
    out += kVariantNames[volume.volume.index()];
    out += '(';
    std::visit(
        [&](const auto& payload) {
            using P = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<P, NetImmerseUnionBoundingVolume>) {
                write_value(out, payload.members);
            } else if constexpr (std::is_same_v<P, NetImmerseUnknownBoundingVolume>) {
                write_value(out, payload.code);
            } else {
                write_value(out, payload);
            }
        },
        volume.volume);
    out += ')';
}

template <typename T>
std::string text_of(const T& value) {
    std::string out;
    write_value(out, value);
    return out;
}

}  // namespace

std::string nif_debug_text(const NetImmerseBlockKind& kind) {
    std::string out{nif_block_kind_name(kind.tag())};
    out += '(';
    std::visit([&](const auto& record) { write_value(out, record); }, kind.record);
    out += ')';
    return out;
}

std::string nif_debug_text(const NetImmerseNiBound& bound) {
    return text_of(bound);
}
std::string nif_debug_text(const NetImmerseNiPlane& plane) {
    return text_of(plane);
}
std::string nif_debug_text(const NetImmerseNiTransform& transform) {
    return text_of(transform);
}
std::string nif_debug_text(const NetImmerseBoundingVolume& volume) {
    return text_of(volume);
}

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
