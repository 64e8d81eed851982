#include "engine/ui/ui_geometry.hpp"

#include <glm/glm.hpp>

namespace engine {

Rect Rect::from_corners(glm::vec2 a, glm::vec2 b) {
    return Rect{glm::min(a, b), glm::max(a, b)};
}

Rect Rect::intersect(const Rect& other) const {
    Rect out{glm::max(min, other.min), glm::min(max, other.max)};
    out.min = glm::min(out.min, out.max);
    return out;
}

}  // namespace engine
