#include "zoo-state/terrain/terrain_water_view_state.hpp"

namespace kelvane_zoo_state::terrain {

void update_terrain_water_view_state(TerrainWaterViewState& state, std::optional<glm::vec3> view,
                                     std::optional<TerrainWaterAtView> water) {
    state.view_position = view;
    if (view && water) {
        if (water->region && water->surface_height_m > view->y) {
            state.underwater = true;
            state.underwater_region = water->region;
            state.underwater_surface_present = true;
            state.underwater_surface_m = water->surface_height_m;
        } else {
            state.underwater = false;
            state.underwater_region.reset();
            state.underwater_surface_present = false;
            state.underwater_surface_m = water->surface_height_m;
        }
        return;
    }
    // Without an answer nothing is known; the last surface value stays.
    state.underwater.reset();
    state.underwater_region.reset();
    state.underwater_surface_present = false;
    if (!view)
        state.presentation = TerrainWaterViewPresentation{};
}

}  // namespace kelvane_zoo_state::terrain
