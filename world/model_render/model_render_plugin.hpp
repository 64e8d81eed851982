// The engine plugin whose build step registers the model render subsystem.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_world::model_render {

class ModelRenderPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_world::model_render
