#include "engine/ui/ui_transform.hpp"

namespace engine {

std::optional<glm::vec2> UiGlobalTransform::inverse_transform_point(glm::vec2 p) const {
    const float det = determinant();
    if (det == 0.0f || !std::isfinite(det))
        return std::nullopt;
    return glm::inverse(matrix) * (p - translation);
}

}  // namespace engine
