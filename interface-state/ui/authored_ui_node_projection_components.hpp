// Components the interface projection puts on every node of an authored document.
#pragma once

#include "engine/ui/node.hpp"

namespace kelvane_interface_state::ui {

// The layout display a node had before the projection hid it, so that showing it again restores it.
struct UiAuthoredLayoutDisplay {
    engine::Display display = engine::Display::Flex;
};

}  // namespace kelvane_interface_state::ui
