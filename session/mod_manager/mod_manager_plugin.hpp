// The engine plugin whose build step registers the mod manager's types, messages and systems.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_session::mod_manager {

class ModManagerPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_session::mod_manager
