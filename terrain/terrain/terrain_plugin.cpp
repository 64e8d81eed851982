#include "terrain/terrain/terrain_plugin.hpp"

namespace kelvane_terrain::terrain {

void TerrainPlugin::build(engine::App&) {}

}  // namespace kelvane_terrain::terrain
