// Whether the viewer is under water, in which water region and below which surface, updated from the view position
// and the water found there.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::terrain {

// The part of the view state that the water view presentation owns; cleared whenever there is no view.
struct TerrainWaterViewPresentation {
    friend bool operator==(const TerrainWaterViewPresentation&, const TerrainWaterViewPresentation&) = default;
};

// Resource.
struct TerrainWaterViewState {
    std::optional<glm::vec3> view_position;  // world position, metres
    // Present while the viewer is under water. The surface value is kept while absent: the last surface height the
    // water answer gave (see update_terrain_water_view_state).
    bool underwater_surface_present = false;
    float underwater_surface_m = 0.0f;
    std::optional<engine::Entity> underwater_region;
    // Known once both the view and the water answer are.
    std::optional<bool> underwater;
    TerrainWaterViewPresentation presentation;

    std::optional<float> underwater_surface() const {
        return underwater_surface_present ? std::optional<float>(underwater_surface_m) : std::nullopt;
    }
};

// The water at the view position: the region there (if any) and its surface height, metres.
struct TerrainWaterAtView {
    std::optional<engine::Entity> region;
    float surface_height_m = 0.0f;
};

// Records the view and whether it lies strictly below the surface of a water region.
void update_terrain_water_view_state(TerrainWaterViewState& state, std::optional<glm::vec3> view,
                                     std::optional<TerrainWaterAtView> water);

}  // namespace kelvane_zoo_state::terrain
