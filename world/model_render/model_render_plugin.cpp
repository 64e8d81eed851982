#include "world/model_render/model_render_plugin.hpp"

namespace kelvane_world::model_render {

void ModelRenderPlugin::build(engine::App&) {}

}  // namespace kelvane_world::model_render
