// Pointer interaction with UI nodes: which nodes lie under the mouse pointer (top-most first, as the stacking
// order and clips allow), the hovered and pressed state of nodes that track it, and the single input focus.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ecs/ecs.hpp"

namespace engine {

// The pointer state of a node that carries it: Pressed from a press on it until the button is released, Hovered
// while it is the top-most hoverable node under the pointer.
enum class Interaction : std::uint8_t { Pressed, Hovered, None };

// How a node takes part in picking. A node without Pickable blocks lower nodes and is hoverable.
struct Pickable {
    // Nodes below it under the pointer are not reached.
    bool should_block_lower = true;
    // It can be hovered (and pressed).
    bool is_hoverable = true;

    static constexpr Pickable ignore() { return Pickable{false, false}; }
    friend bool operator==(const Pickable&, const Pickable&) = default;
};

// Marks a button node.
struct Button {};

// The one entity that receives keyboard input. A resource; cleared when the entity goes.
struct InputFocus {
    std::optional<Entity> entity;

    void set(Entity e) { entity = e; }
    void clear() { entity.reset(); }
    std::optional<Entity> get() const { return entity; }
    friend bool operator==(const InputFocus&, const InputFocus&) = default;
};

struct PointerId {
    enum class Kind : std::uint8_t { Mouse, Touch, Custom };
    Kind kind = Kind::Mouse;
    std::uint64_t id = 0;

    static constexpr PointerId mouse() { return {}; }
    friend bool operator==(const PointerId&, const PointerId&) = default;
};

// One node a pointer hit: the camera, the depth among the hits (0 for the top-most, growing downwards), and the
// point in the node normalised to -0.5 .. 0.5 from its centre.
struct HitData {
    Entity camera;
    float depth = 0.0f;
    std::optional<glm::vec3> position;
    std::optional<glm::vec3> normal;
};

// The nodes a pointer hit through one camera this frame, top-most first. A message.
struct PointerHits {
    PointerId pointer;
    std::vector<std::pair<Entity, HitData>> picks;
    // Higher orders are above lower ones: the camera's order plus 0.5.
    float order = 0.0f;
};

}  // namespace engine
