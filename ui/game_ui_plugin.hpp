// The engine plugin whose build step registers the user interface's types, messages, system sets and systems.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_ui {

class GameUiPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_ui
