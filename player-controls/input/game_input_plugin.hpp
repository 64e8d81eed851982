// The engine plugin whose build step registers the input devices, action bindings and pointer state.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_player_controls::input {

class GameInputPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_player_controls::input
