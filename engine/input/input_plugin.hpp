// The input plugin: keyboard, mouse and gamepad state as resources, components and messages, updated in
// PreUpdate by the systems of the InputSystems set. Game systems that read input order themselves after it.
#pragma once

#include "engine/app/app.hpp"

namespace engine {

// The set of the input systems in PreUpdate.
struct InputSystems {};

class InputPlugin final : public Plugin {
public:
    void build(App& app) override;
};

// Registers every input message type; does nothing for those registered already. Backends that write input
// call it so that their messages exist even without the InputPlugin.
void register_input_messages(App& app);

}  // namespace engine
