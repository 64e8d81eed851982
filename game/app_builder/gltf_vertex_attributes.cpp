#include "game/app_builder/gltf_vertex_attributes.hpp"

namespace kelvane_game::app_builder {

engine::GltfPlugin gltf_plugin_with_custom_vertex_attributes() {
    engine::GltfPlugin gltf;
    gltf.add_custom_vertex_attribute("UV_2", kAttributeUv2)
        .add_custom_vertex_attribute("UV_EFFECTS", kAttributeUvEffects)
        .add_custom_vertex_attribute("AUXILIARY_VECTOR", kAttributeAuxiliaryVector)
        .add_custom_vertex_attribute("BIOME_INDEX", kAttributeBiomeIndex)
        .add_custom_vertex_attribute("GROUND_COVER", kAttributeGroundCover)
        .add_custom_vertex_attribute("WATER_TYPE", kAttributeWaterType);
    return gltf;
}

}  // namespace kelvane_game::app_builder
