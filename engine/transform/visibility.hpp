// Whether an entity is drawn: its own Visibility and the InheritedVisibility computed from it and its ancestors.
#pragma once

#include <cstdint>

namespace engine {

// An entity's own say. Inherited follows the parent (visible for an entity without one); Visible and Hidden
// decide for the entity whatever its parent is, and Hidden hides the children that inherit.
enum class Visibility : std::uint8_t { Inherited, Visible, Hidden };

// Computed by visibility propagation: Visible, or Inherited under a parent whose inherited visibility is true (or
// without a parent). Added when an entity gains a Visibility.
struct InheritedVisibility {
    bool visible = true;
    friend bool operator==(const InheritedVisibility&, const InheritedVisibility&) = default;
};

}  // namespace engine
