// The gamepad backend: SDL game controllers become gamepad entities, and their changes raw gamepad messages for
// the input systems (its system runs in PreUpdate before InputSystems). Headless runs leave it out.
#pragma once

#include "engine/app/app.hpp"

namespace engine {

class GamepadPlugin final : public Plugin {
public:
    void build(App& app) override;
};

}  // namespace engine
