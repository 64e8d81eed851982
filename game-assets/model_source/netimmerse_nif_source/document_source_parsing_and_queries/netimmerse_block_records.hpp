// Typed records of the NIF block kinds the document reader supports. A derived NIF class holds its base class's
// record by value as its first field; values, counts and block references are kept exactly as read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/native_source_reader.hpp"

namespace kelvane_game_assets::model_source::netimmerse_nif_source {

// A block reference as read: negative as a signed 32-bit value names no block (see `nif_block_by_ref`).
using NifBlockRef = std::uint32_t;
using NifTriangle = std::array<std::uint16_t, 3>;
using NifUv = std::array<float, 2>;

// ---- Shared value records

struct NetImmerseNiBound {
    NifVec3 center{};
    float radius = 0;
    bool operator==(const NetImmerseNiBound&) const = default;
};

struct NetImmerseNiPlane {
    NifVec3 normal{};
    float constant = 0;
    bool operator==(const NetImmerseNiPlane&) const = default;
};

// Rotation as three rows of three, the first row first.
struct NetImmerseNiTransform {
    NifMatrix33 rotation{};
    NifVec3 translation{};
    float scale = 0;
    bool operator==(const NetImmerseNiTransform&) const = default;
};

// ---- Scene graph, lights and geometry objects

struct NetImmerseNiObjectNet {
    std::string name;
    std::vector<NifBlockRef> extra_data_refs;
    NifBlockRef controller_ref = 0;
    bool operator==(const NetImmerseNiObjectNet&) const = default;
};

struct NetImmerseNiAvObject {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    NifVec3 translation{};
    NifMatrix33 rotation{};
    float scale = 0;
    std::vector<NifBlockRef> property_refs;
    NifBlockRef collision_object_ref = 0;
    bool operator==(const NetImmerseNiAvObject&) const = default;
};

struct NetImmerseNiNode {
    NetImmerseNiAvObject av_object;
    std::vector<NifBlockRef> child_refs;
    std::vector<NifBlockRef> effect_refs;
    bool operator==(const NetImmerseNiNode&) const = default;
};

struct NetImmerseNiBillboardNode {
    NetImmerseNiNode node;
    std::uint32_t billboard_mode = 0;
    bool operator==(const NetImmerseNiBillboardNode&) const = default;
};

struct NetImmerseNiSwitchNode {
    NetImmerseNiNode node;
    std::optional<std::uint16_t> switch_flags;
    std::uint32_t active_child_index = 0;
    bool operator==(const NetImmerseNiSwitchNode&) const = default;
};

struct NetImmerseLodRange {
    float near_extent = 0;
    float far_extent = 0;
    bool operator==(const NetImmerseLodRange&) const = default;
};

struct NetImmerseNiLodNode {
    NetImmerseNiSwitchNode switch_node;
    std::optional<NifVec3> lod_center;
    std::vector<NetImmerseLodRange> lod_levels;
    std::optional<NifBlockRef> lod_level_data_ref;
    bool operator==(const NetImmerseNiLodNode&) const = default;
};

// Colours are red, green, blue with no alpha.
struct NetImmerseNiLight {
    NetImmerseNiAvObject av_object;
    float dimmer = 0;
    NifVec3 ambient{};
    NifVec3 diffuse{};
    NifVec3 specular{};
    bool operator==(const NetImmerseNiLight&) const = default;
};

struct NetImmerseNiAmbientLight {
    NetImmerseNiLight light;
    bool operator==(const NetImmerseNiAmbientLight&) const = default;
};

struct NetImmerseNiDirectionalLight {
    NetImmerseNiLight light;
    bool operator==(const NetImmerseNiDirectionalLight&) const = default;
};

struct NetImmerseNiPointLight {
    NetImmerseNiLight light;
    float constant_attenuation = 0;
    float linear_attenuation = 0;
    float quadratic_attenuation = 0;
    bool operator==(const NetImmerseNiPointLight&) const = default;
};

struct NetImmerseNiGeometryShader {
    std::string name;
    std::uint32_t extra_data = 0;
    bool operator==(const NetImmerseNiGeometryShader&) const = default;
};

struct NetImmerseNiGeometry {
    NetImmerseNiAvObject av_object;
    NifBlockRef data_ref = 0;
    NifBlockRef skin_instance_ref = 0;
    std::optional<NetImmerseNiGeometryShader> shader;
    bool operator==(const NetImmerseNiGeometry&) const = default;
};

struct NetImmerseNiTriShape {
    NetImmerseNiGeometry geometry;
    bool operator==(const NetImmerseNiTriShape&) const = default;
};

struct NetImmerseNiTriStrips {
    NetImmerseNiGeometry geometry;
    bool operator==(const NetImmerseNiTriStrips&) const = default;
};

struct NetImmerseNiParticles {
    NetImmerseNiGeometry geometry;
    bool operator==(const NetImmerseNiParticles&) const = default;
};

struct NetImmerseNiParticleMeshes {
    NetImmerseNiGeometry geometry;
    bool operator==(const NetImmerseNiParticleMeshes&) const = default;
};

// ---- Properties, textures and pixels

struct NetImmerseNiZBufferProperty {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    std::uint32_t function = 0;
    bool operator==(const NetImmerseNiZBufferProperty&) const = default;
};

struct NetImmerseNiVertexColorProperty {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    std::uint32_t vertex_mode = 0;
    std::uint32_t lighting_mode = 0;
    bool operator==(const NetImmerseNiVertexColorProperty&) const = default;
};

// Dither, shade and wireframe properties; the block kind tells them apart.
struct NetImmerseNiFlagProperty {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    bool operator==(const NetImmerseNiFlagProperty&) const = default;
};

struct NetImmerseNiAlphaProperty {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    std::uint8_t threshold = 0;
    bool operator==(const NetImmerseNiAlphaProperty&) const = default;
};

struct NetImmerseNiMaterialProperty {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    NifVec3 ambient{};
    NifVec3 diffuse{};
    NifVec3 specular{};
    NifVec3 emissive{};
    float glossiness = 0;
    float alpha = 0;
    bool operator==(const NetImmerseNiMaterialProperty&) const = default;
};

struct NetImmerseNiSpecularProperty {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    bool operator==(const NetImmerseNiSpecularProperty&) const = default;
};

struct NetImmerseNiStencilProperty {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    std::uint8_t stencil_enabled = 0;
    std::uint32_t stencil_function = 0;
    std::uint32_t stencil_ref = 0;
    std::uint32_t stencil_mask = 0;
    std::uint32_t fail_action = 0;
    std::uint32_t z_fail_action = 0;
    std::uint32_t pass_action = 0;
    std::uint32_t draw_mode = 0;
    bool operator==(const NetImmerseNiStencilProperty&) const = default;
};

struct NetImmerseTextureSlot {
    NifBlockRef source_ref = 0;
    std::uint32_t clamp_mode = 0;
    std::uint32_t filter_mode = 0;
    std::uint32_t uv_set = 0;
    std::int16_t ps2_l = 0;
    std::int16_t ps2_k = 0;
    bool operator==(const NetImmerseTextureSlot&) const = default;
};

// Both present or both absent.
struct NetImmerseShaderTextureSlot {
    std::optional<NetImmerseTextureSlot> texture;
    std::optional<std::uint32_t> map_index;
    bool operator==(const NetImmerseShaderTextureSlot&) const = default;
};

struct NetImmerseNiTexturingProperty {
    NetImmerseNiObjectNet object;
    std::uint16_t flags = 0;
    std::uint32_t apply_mode = 0;
    // As stored; it does not decide which slots are read.
    std::uint32_t texture_count = 0;
    std::optional<NetImmerseTextureSlot> base_texture;
    std::optional<NetImmerseTextureSlot> dark_texture;
    std::optional<NetImmerseTextureSlot> detail_texture;
    std::optional<NetImmerseTextureSlot> gloss_texture;
    std::optional<NetImmerseTextureSlot> glow_texture;
    std::optional<NetImmerseTextureSlot> bump_map_texture;
    std::optional<NetImmerseTextureSlot> decal_0_texture;
    std::vector<NetImmerseShaderTextureSlot> shader_textures;
    bool operator==(const NetImmerseNiTexturingProperty&) const = default;
};

struct NetImmerseNiSourceTexture {
    NetImmerseNiObjectNet object;
    // Exactly 1 means an external file.
    std::uint8_t use_external = 0;
    std::optional<std::uint8_t> use_internal;
    std::optional<std::string> file_name;
    std::optional<NifBlockRef> pixel_data_ref;
    std::uint32_t pixel_layout = 0;
    std::uint32_t use_mipmaps = 0;
    std::uint32_t alpha_format = 0;
    std::uint8_t is_static = 0;
    bool operator==(const NetImmerseNiSourceTexture&) const = default;
};

struct NetImmerseNiTextureEffect {
    NetImmerseNiAvObject av_object;
    NifMatrix33 model_projection_matrix{};
    NifVec3 model_projection_translation{};
    std::uint32_t texture_filtering = 0;
    std::uint32_t texture_clamping = 0;
    std::uint32_t texture_type = 0;
    std::uint32_t coordinate_generation_type = 0;
    NifBlockRef source_texture_ref = 0;
    std::uint8_t enable_plane = 0;
    NetImmerseNiPlane plane;
    std::optional<std::int16_t> ps2_l;
    std::optional<std::int16_t> ps2_k;
    bool operator==(const NetImmerseNiTextureEffect&) const = default;
};

struct NetImmerseNiPixelFormat {
    std::uint32_t pixel_format = 0;
    std::uint32_t red_mask = 0;
    std::uint32_t green_mask = 0;
    std::uint32_t blue_mask = 0;
    std::uint32_t alpha_mask = 0;
    std::uint32_t bits_per_pixel = 0;
    std::array<std::uint8_t, 8> old_fast_compare{};
    std::optional<std::uint32_t> tiling;
    bool operator==(const NetImmerseNiPixelFormat&) const = default;
};

struct NetImmerseMipMap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Byte offset of the level within `pixel_data`, as read.
    std::uint32_t offset = 0;
    bool operator==(const NetImmerseMipMap&) const = default;
};

struct NetImmerseNiPixelData {
    NetImmerseNiPixelFormat pixel_format;
    NifBlockRef palette_ref = 0;
    std::vector<NetImmerseMipMap> mipmaps;
    std::uint32_t bytes_per_pixel = 0;
    std::vector<std::uint8_t> pixel_data;
    bool operator==(const NetImmerseNiPixelData&) const = default;
};

// ---- Extra data

struct NetImmerseNiStringExtraData {
    std::string name;
    std::string string_data;
    bool operator==(const NetImmerseNiStringExtraData&) const = default;
};

struct NetImmerseNiBooleanExtraData {
    std::string name;
    bool value = false;
    bool operator==(const NetImmerseNiBooleanExtraData&) const = default;
};

struct NetImmerseNiIntegerExtraData {
    std::string name;
    std::uint32_t value = 0;
    bool operator==(const NetImmerseNiIntegerExtraData&) const = default;
};

// ---- Geometry data

struct NetImmerseNiGeometryData {
    std::uint16_t num_vertices = 0;
    std::optional<std::vector<NifVec3>> vertices;
    // The whole byte; only its low six bits count the UV sets that were read.
    std::uint8_t num_uv_sets = 0;
    std::uint8_t extra_vectors_flags = 0;
    std::optional<std::vector<NifVec3>> normals;
    NifVec3 center{};
    float radius = 0;
    // Red, green, blue, alpha per vertex.
    std::optional<std::vector<NifQuad32>> vertex_colors;
    std::vector<std::vector<NifUv>> uv_sets;
    std::uint16_t consistency_flags = 0;
    bool operator==(const NetImmerseNiGeometryData&) const = default;
};

struct NetImmerseMatchGroup {
    std::vector<std::uint16_t> vertex_indices;
    bool operator==(const NetImmerseMatchGroup&) const = default;
};

struct NetImmerseNiTriShapeData {
    NetImmerseNiGeometryData geometry;
    std::uint16_t num_triangles = 0;
    std::uint32_t num_triangle_points = 0;
    std::optional<std::vector<NifTriangle>> triangles;
    std::vector<NetImmerseMatchGroup> match_groups;
    bool operator==(const NetImmerseNiTriShapeData&) const = default;
};

struct NetImmerseNiTriStripsData {
    NetImmerseNiGeometryData geometry;
    std::uint16_t num_triangles = 0;
    std::vector<std::uint16_t> strip_lengths;
    std::optional<std::vector<std::vector<std::uint16_t>>> points;
    bool operator==(const NetImmerseNiTriStripsData&) const = default;
};

// ---- Skinning

struct NetImmerseNiSkinInstance {
    NifBlockRef data_ref = 0;
    std::optional<NifBlockRef> skin_partition_ref;
    NifBlockRef skeleton_root_ref = 0;
    std::vector<NifBlockRef> bone_refs;
    bool operator==(const NetImmerseNiSkinInstance&) const = default;
};

struct NetImmerseNiSkinWeight {
    std::uint16_t vertex_index = 0;
    float weight = 0;
    bool operator==(const NetImmerseNiSkinWeight&) const = default;
};

struct NetImmerseNiSkinBoneData {
    NetImmerseNiTransform skin_transform;
    NetImmerseNiBound bounding_sphere;
    std::vector<NetImmerseNiSkinWeight> vertex_weights;
    bool operator==(const NetImmerseNiSkinBoneData&) const = default;
};

struct NetImmerseNiSkinData {
    NetImmerseNiTransform skin_transform;
    std::optional<NifBlockRef> skin_partition_ref;
    bool has_vertex_weights = false;
    std::vector<NetImmerseNiSkinBoneData> bones;
    bool operator==(const NetImmerseNiSkinData&) const = default;
};

struct NetImmerseSkinPartition {
    std::uint16_t vertex_count = 0;
    std::uint16_t triangle_count = 0;
    std::uint16_t bone_count = 0;
    std::uint16_t strip_count = 0;
    std::uint16_t weights_per_vertex = 0;
    std::vector<std::uint16_t> bones;
    std::vector<std::uint16_t> vertex_map;
    std::vector<std::vector<float>> vertex_weights;
    std::vector<std::uint16_t> strip_lengths;
    std::vector<std::vector<std::uint16_t>> strips;
    std::vector<NifTriangle> triangles;
    std::optional<std::vector<std::vector<std::uint8_t>>> bone_indices;
    bool operator==(const NetImmerseSkinPartition&) const = default;
};

struct NetImmerseNiSkinPartition {
    std::vector<NetImmerseSkinPartition> partitions;
    bool operator==(const NetImmerseNiSkinPartition&) const = default;
};

// ---- Keys

// Interpolation codes of a key list.
inline constexpr std::uint32_t kNifInterpolationLinear = 1;
inline constexpr std::uint32_t kNifInterpolationQuadratic = 2;
inline constexpr std::uint32_t kNifInterpolationTbc = 3;
inline constexpr std::uint32_t kNifInterpolationXyzRotation = 4;
inline constexpr std::uint32_t kNifInterpolationConstant = 5;

struct NetImmerseTbc {
    float tension = 0;
    float continuity = 0;
    float bias = 0;
    bool operator==(const NetImmerseTbc&) const = default;
};

// `forward` and `backward` are present for quadratic lists, `tbc` for TBC lists.
struct NetImmerseFloatKey {
    float time = 0;
    float value = 0;
    std::optional<float> forward;
    std::optional<float> backward;
    std::optional<NetImmerseTbc> tbc;
    bool operator==(const NetImmerseFloatKey&) const = default;
};

struct NetImmerseVector3Key {
    float time = 0;
    NifVec3 value{};
    std::optional<NifVec3> forward;
    std::optional<NifVec3> backward;
    std::optional<NetImmerseTbc> tbc;
    bool operator==(const NetImmerseVector3Key&) const = default;
};

// A TBC colour list's triples are read and discarded.
struct NetImmerseColorKey {
    float time = 0;
    NifQuad32 value{};
    std::optional<NifQuad32> forward;
    std::optional<NifQuad32> backward;
    bool operator==(const NetImmerseColorKey&) const = default;
};

// Value in file order w, x, y, z.
struct NetImmerseQuaternionKey {
    float time = 0;
    NifQuad32 value{};
    std::optional<NifQuad32> forward;
    std::optional<NifQuad32> backward;
    std::optional<NetImmerseTbc> tbc;
    bool operator==(const NetImmerseQuaternionKey&) const = default;
};

struct NetImmerseByteKey {
    float time = 0;
    std::uint8_t value = 0;
    bool operator==(const NetImmerseByteKey&) const = default;
};

// A group without keys stores no interpolation code.
struct NetImmerseFloatKeyGroup {
    std::optional<std::uint32_t> interpolation;
    std::vector<NetImmerseFloatKey> keys;
    bool operator==(const NetImmerseFloatKeyGroup&) const = default;
};

struct NetImmerseVector3KeyGroup {
    std::optional<std::uint32_t> interpolation;
    std::vector<NetImmerseVector3Key> keys;
    bool operator==(const NetImmerseVector3KeyGroup&) const = default;
};

struct NetImmerseColorKeyGroup {
    std::optional<std::uint32_t> interpolation;
    std::vector<NetImmerseColorKey> keys;
    bool operator==(const NetImmerseColorKeyGroup&) const = default;
};

struct NetImmerseNiFloatData {
    NetImmerseFloatKeyGroup data;
    bool operator==(const NetImmerseNiFloatData&) const = default;
};

struct NetImmerseNiColorData {
    NetImmerseColorKeyGroup data;
    bool operator==(const NetImmerseNiColorData&) const = default;
};

struct NetImmerseNiPosData {
    NetImmerseVector3KeyGroup data;
    bool operator==(const NetImmerseNiPosData&) const = default;
};

struct NetImmerseNiVisData {
    std::vector<NetImmerseByteKey> keys;
    bool operator==(const NetImmerseNiVisData&) const = default;
};

// Four tracks in file order.
struct NetImmerseNiUvData {
    std::vector<NetImmerseFloatKeyGroup> groups;
    bool operator==(const NetImmerseNiUvData&) const = default;
};

struct NetImmerseNiKeyframeData {
    std::uint32_t num_rotation_keys = 0;
    std::optional<std::uint32_t> rotation_type;
    std::vector<NetImmerseQuaternionKey> quaternion_keys;
    std::optional<float> order;
    // X, Y, Z when the rotation type is XYZ rotation; empty otherwise.
    std::vector<NetImmerseFloatKeyGroup> xyz_rotations;
    NetImmerseVector3KeyGroup translations;
    NetImmerseFloatKeyGroup scales;
    bool operator==(const NetImmerseNiKeyframeData&) const = default;
};

// ---- Morph and collision

struct NetImmerseMorph {
    std::uint32_t num_keys = 0;
    std::uint32_t interpolation = 0;
    std::vector<NetImmerseFloatKey> keys;
    std::vector<NifVec3> vectors;
    bool operator==(const NetImmerseMorph&) const = default;
};

struct NetImmerseNiMorphData {
    std::uint32_t num_morphs = 0;
    std::uint32_t num_vertices = 0;
    std::uint8_t relative_targets = 0;
    std::vector<NetImmerseMorph> morphs;
    bool operator==(const NetImmerseNiMorphData&) const = default;
};

struct NetImmerseNiCollisionObject {
    NifBlockRef target_ref = 0;
    bool operator==(const NetImmerseNiCollisionObject&) const = default;
};

struct NetImmerseBoxBoundingVolume {
    NifVec3 center{};
    std::array<NifVec3, 3> axes{};
    // Half size along each axis.
    NifVec3 extent{};
    bool operator==(const NetImmerseBoxBoundingVolume&) const = default;
};

struct NetImmerseCapsuleBoundingVolume {
    NifVec3 center{};
    NifVec3 origin{};
    float extent = 0;
    float radius = 0;
    bool operator==(const NetImmerseCapsuleBoundingVolume&) const = default;
};

struct NetImmerseHalfSpaceBoundingVolume {
    NetImmerseNiPlane plane;
    NifVec3 center{};
    bool operator==(const NetImmerseHalfSpaceBoundingVolume&) const = default;
};

struct NetImmerseBoundingVolume;

struct NetImmerseUnionBoundingVolume {
    std::vector<NetImmerseBoundingVolume> members;
    bool operator==(const NetImmerseUnionBoundingVolume&) const;
};

// A type code without a known layout; nothing after the code was read.
struct NetImmerseUnknownBoundingVolume {
    std::uint32_t code = 0;
    bool operator==(const NetImmerseUnknownBoundingVolume&) const = default;
};

// Variants in the order Sphere, Box, Capsule, Union, HalfSpace, Unknown.
struct NetImmerseBoundingVolume {
    std::variant<NetImmerseNiBound, NetImmerseBoxBoundingVolume, NetImmerseCapsuleBoundingVolume,
                 NetImmerseUnionBoundingVolume, NetImmerseHalfSpaceBoundingVolume, NetImmerseUnknownBoundingVolume>
        volume;
    bool operator==(const NetImmerseBoundingVolume&) const = default;
};

inline bool NetImmerseUnionBoundingVolume::operator==(const NetImmerseUnionBoundingVolume& other) const {
    return members == other.members;
}

struct NetImmerseNiCollisionData {
    NetImmerseNiCollisionObject object;
    std::uint32_t propagation_mode = 0;
    std::optional<std::uint32_t> collision_mode;
    std::uint8_t use_abv = 0;
    // Present only when `use_abv` is exactly 1.
    std::optional<NetImmerseBoundingVolume> bounding_volume;
    bool operator==(const NetImmerseNiCollisionData&) const = default;
};

// ---- Particles

struct NetImmerseNiParticlesData {
    NetImmerseNiGeometryData geometry;
    float particle_radius = 0;
    std::uint16_t num_active = 0;
    std::optional<std::vector<float>> sizes;
    std::optional<std::vector<NifQuad32>> rotations;
    bool operator==(const NetImmerseNiParticlesData&) const = default;
};

struct NetImmerseNiParticleInfo {
    NifVec3 velocity{};
    NifVec3 unknown_vector{};
    float lifetime = 0;
    float lifespan = 0;
    float timestamp = 0;
    std::uint16_t unknown_short = 0;
    std::uint16_t vertex_id = 0;
    bool operator==(const NetImmerseNiParticleInfo&) const = default;
};

struct NetImmerseNiParticleModifier {
    NifBlockRef next_modifier_ref = 0;
    NifBlockRef controller_ref = 0;
    bool operator==(const NetImmerseNiParticleModifier&) const = default;
};

struct NetImmerseNiGravity {
    NetImmerseNiParticleModifier modifier;
    float decay = 0;
    float force = 0;
    std::uint32_t field_type = 0;
    NifVec3 position{};
    NifVec3 direction{};
    bool operator==(const NetImmerseNiGravity&) const = default;
};

struct NetImmerseNiParticleRotation {
    NetImmerseNiParticleModifier modifier;
    std::uint8_t random_initial_axis = 0;
    NifVec3 initial_axis{};
    float rotation_speed = 0;
    bool operator==(const NetImmerseNiParticleRotation&) const = default;
};

struct NetImmerseNiParticleGrowFade {
    NetImmerseNiParticleModifier modifier;
    float grow = 0;
    float fade = 0;
    bool operator==(const NetImmerseNiParticleGrowFade&) const = default;
};

struct NetImmerseNiParticleCollider {
    NetImmerseNiParticleModifier modifier;
    float bounce = 0;
    bool spawn_on_collide = false;
    bool die_on_collide = false;
    bool operator==(const NetImmerseNiParticleCollider&) const = default;
};

struct NetImmerseNiPlanarCollider {
    NetImmerseNiParticleCollider collider;
    float height = 0;
    float width = 0;
    NifVec3 position{};
    NifVec3 x_axis{};
    NifVec3 y_axis{};
    NetImmerseNiPlane plane;
    bool operator==(const NetImmerseNiPlanarCollider&) const = default;
};

struct NetImmerseNiParticleMeshesData {
    NetImmerseNiParticlesData particles;
    NifBlockRef container_node_ref = 0;
    bool operator==(const NetImmerseNiParticleMeshesData&) const = default;
};

struct NetImmerseNiParticleMeshModifier {
    NetImmerseNiParticleModifier modifier;
    std::vector<NifBlockRef> particle_mesh_refs;
    bool operator==(const NetImmerseNiParticleMeshModifier&) const = default;
};

struct NetImmerseNiParticleColorModifier {
    NetImmerseNiParticleModifier modifier;
    NifBlockRef color_data_ref = 0;
    bool operator==(const NetImmerseNiParticleColorModifier&) const = default;
};

// ---- Controllers, sequences and text keys

struct NetImmerseNiTimeController {
    NifBlockRef next_controller_ref = 0;
    std::uint16_t flags = 0;
    float frequency = 0;
    float phase = 0;
    float start_time = 0;
    float stop_time = 0;
    NifBlockRef target_ref = 0;
    bool operator==(const NetImmerseNiTimeController&) const = default;
};

struct NetImmerseNiParticleSystemController {
    NetImmerseNiTimeController controller;
    float speed = 0;
    float speed_random = 0;
    float vertical_direction = 0;
    float vertical_angle = 0;
    float horizontal_direction = 0;
    float horizontal_angle = 0;
    NifVec3 initial_normal{};
    NifQuad32 initial_color{};
    float size = 0;
    float emit_start_time = 0;
    float emit_stop_time = 0;
    std::uint8_t unknown_byte = 0;
    float emit_rate = 0;
    float lifetime = 0;
    float lifetime_random = 0;
    std::uint16_t emit_flags = 0;
    NifVec3 start_random{};
    NifBlockRef emitter_ref = 0;
    std::uint16_t unknown_short_2 = 0;
    float unknown_float_13 = 0;
    std::int32_t unknown_int_1 = 0;
    std::int32_t unknown_int_2 = 0;
    std::uint16_t unknown_short_3 = 0;
    // As read; not compared with the number of particle records.
    std::uint16_t num_valid = 0;
    std::vector<NetImmerseNiParticleInfo> particles;
    NifBlockRef unknown_link_ref = 0;
    NifBlockRef particle_extra_ref = 0;
    NifBlockRef unknown_link_2_ref = 0;
    std::uint8_t trailer = 0;
    bool operator==(const NetImmerseNiParticleSystemController&) const = default;
};

struct NetImmerseNiUvController {
    NetImmerseNiTimeController controller;
    std::uint16_t texture_set = 0;
    NifBlockRef data_ref = 0;
    bool operator==(const NetImmerseNiUvController&) const = default;
};

struct NetImmerseNiAlphaController {
    NetImmerseNiTimeController controller;
    NifBlockRef data_ref = 0;
    bool operator==(const NetImmerseNiAlphaController&) const = default;
};

struct NetImmerseNiKeyframeController {
    NetImmerseNiTimeController controller;
    NifBlockRef data_ref = 0;
    bool operator==(const NetImmerseNiKeyframeController&) const = default;
};

struct NetImmerseNiVisController {
    NetImmerseNiTimeController controller;
    NifBlockRef data_ref = 0;
    bool operator==(const NetImmerseNiVisController&) const = default;
};

struct NetImmerseNiMaterialColorController {
    NetImmerseNiTimeController controller;
    // Read from 10.1.0.0 on; before it, bits 4 and 5 of the controller flags.
    std::uint32_t target_color = 0;
    NifBlockRef data_ref = 0;
    bool operator==(const NetImmerseNiMaterialColorController&) const = default;
};

struct NetImmerseNiGeomMorpherController {
    NetImmerseNiTimeController controller;
    std::optional<std::uint16_t> morpher_flags;
    NifBlockRef data_ref = 0;
    std::optional<std::uint8_t> always_update;
    bool operator==(const NetImmerseNiGeomMorpherController&) const = default;
};

struct NetImmerseNiBoneLodSkinInfo {
    NifBlockRef shape_ref = 0;
    NifBlockRef skin_instance_ref = 0;
    bool operator==(const NetImmerseNiBoneLodSkinInfo&) const = default;
};

struct NetImmerseNiBoneLodController {
    NetImmerseNiTimeController controller;
    std::uint32_t lod = 0;
    std::vector<std::vector<NifBlockRef>> node_groups;
    std::vector<std::vector<NetImmerseNiBoneLodSkinInfo>> shape_groups;
    std::vector<NifBlockRef> shape_refs;
    bool operator==(const NetImmerseNiBoneLodController&) const = default;
};

struct NetImmerseControlledBlock {
    std::string target_name;
    NifBlockRef controller_ref = 0;
    bool operator==(const NetImmerseControlledBlock&) const = default;
};

struct NetImmerseNiControllerSequence {
    std::string name;
    std::string accum_root_name;
    NifBlockRef text_keys_ref = 0;
    std::vector<NetImmerseControlledBlock> controlled_blocks;
    bool operator==(const NetImmerseNiControllerSequence&) const = default;
};

struct NetImmerseTextKey {
    float time = 0;
    std::string value;
    bool operator==(const NetImmerseTextKey&) const = default;
};

struct NetImmerseNiTextKeyExtraData {
    std::string name;
    std::vector<NetImmerseTextKey> keys;
    bool operator==(const NetImmerseNiTextKeyExtraData&) const = default;
};

// ---- The block kind

// One variant per supported block type name, in declaration order; each is named exactly by its type name.
enum class NetImmerseBlockKindTag : std::uint8_t {
    NiControllerSequence,
    NiNode,
    NiBillboardNode,
    NiLODNode,
    NiAmbientLight,
    NiDirectionalLight,
    NiPointLight,
    NiZBufferProperty,
    NiVertexColorProperty,
    NiStringExtraData,
    NiTriStrips,
    NiTriShape,
    NiParticleMeshes,
    NiIntegerExtraData,
    NiBooleanExtraData,
    NiParticles,
    NiParticleSystemController,
    NiParticleRotation,
    NiParticleColorModifier,
    NiParticleGrowFade,
    NiParticleMeshModifier,
    NiGravity,
    NiPlanarCollider,
    NiColorData,
    NiTexturingProperty,
    NiSourceTexture,
    NiAlphaProperty,
    NiMaterialProperty,
    NiSpecularProperty,
    NiStencilProperty,
    NiDitherProperty,
    NiShadeProperty,
    NiWireframeProperty,
    NiTriStripsData,
    NiTriShapeData,
    NiParticlesData,
    NiParticleMeshesData,
    NiAlphaController,
    NiKeyframeController,
    NiMaterialColorController,
    NiUVController,
    NiGeomMorpherController,
    NiVisController,
    NiKeyframeData,
    NiFloatData,
    NiPosData,
    NiUVData,
    NiVisData,
    NiMorphData,
    NiCollisionData,
    NiSkinData,
    NiSkinInstance,
    NiSkinPartition,
    NiTextKeyExtraData,
    NiTextureEffect,
    NiPixelData,
    NiBoneLODController,
};

inline constexpr std::size_t kNetImmerseBlockKindCount = 57;

// Alternatives in the order of `NetImmerseBlockKindTag`; the three flag properties share one record type.
using NetImmerseBlockRecord = std::variant<
    NetImmerseNiControllerSequence, NetImmerseNiNode, NetImmerseNiBillboardNode, NetImmerseNiLodNode,
    NetImmerseNiAmbientLight, NetImmerseNiDirectionalLight, NetImmerseNiPointLight, NetImmerseNiZBufferProperty,
    NetImmerseNiVertexColorProperty, NetImmerseNiStringExtraData, NetImmerseNiTriStrips, NetImmerseNiTriShape,
    NetImmerseNiParticleMeshes, NetImmerseNiIntegerExtraData, NetImmerseNiBooleanExtraData, NetImmerseNiParticles,
    NetImmerseNiParticleSystemController, NetImmerseNiParticleRotation, NetImmerseNiParticleColorModifier,
    NetImmerseNiParticleGrowFade, NetImmerseNiParticleMeshModifier, NetImmerseNiGravity, NetImmerseNiPlanarCollider,
    NetImmerseNiColorData, NetImmerseNiTexturingProperty, NetImmerseNiSourceTexture, NetImmerseNiAlphaProperty,
    NetImmerseNiMaterialProperty, NetImmerseNiSpecularProperty, NetImmerseNiStencilProperty, NetImmerseNiFlagProperty,
    NetImmerseNiFlagProperty, NetImmerseNiFlagProperty, NetImmerseNiTriStripsData, NetImmerseNiTriShapeData,
    NetImmerseNiParticlesData, NetImmerseNiParticleMeshesData, NetImmerseNiAlphaController,
    NetImmerseNiKeyframeController, NetImmerseNiMaterialColorController, NetImmerseNiUvController,
    NetImmerseNiGeomMorpherController, NetImmerseNiVisController, NetImmerseNiKeyframeData, NetImmerseNiFloatData,
    NetImmerseNiPosData, NetImmerseNiUvData, NetImmerseNiVisData, NetImmerseNiMorphData, NetImmerseNiCollisionData,
    NetImmerseNiSkinData, NetImmerseNiSkinInstance, NetImmerseNiSkinPartition, NetImmerseNiTextKeyExtraData,
    NetImmerseNiTextureEffect, NetImmerseNiPixelData, NetImmerseNiBoneLodController>;

static_assert(std::variant_size_v<NetImmerseBlockRecord> == kNetImmerseBlockKindCount);

// The typed record of one block: the variant named by the block's type name holding that kind's record.
struct NetImmerseBlockKind {
    NetImmerseBlockRecord record;

    template <NetImmerseBlockKindTag Tag, typename Record>
    static NetImmerseBlockKind make(Record value) {
        return NetImmerseBlockKind{
            NetImmerseBlockRecord{std::in_place_index<static_cast<std::size_t>(Tag)>, std::move(value)}};
    }

    NetImmerseBlockKindTag tag() const { return static_cast<NetImmerseBlockKindTag>(record.index()); }

    // The record when the kind is `Tag`, else null.
    template <NetImmerseBlockKindTag Tag>
    const auto* get_if() const {
        return std::get_if<static_cast<std::size_t>(Tag)>(&record);
    }

    bool operator==(const NetImmerseBlockKind&) const = default;
};

// The block type name of a kind ("NiNode", "NiLODNode" ...).
std::string_view nif_block_kind_name(NetImmerseBlockKindTag tag);

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
