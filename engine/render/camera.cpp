#include "engine/render/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Projection::update(float width, float height) {
    if (width <= 0.0f || height <= 0.0f)
        return;
    if (auto* p = std::get_if<PerspectiveProjection>(&value)) {
        p->aspect_ratio = width / height;
        return;
    }
    auto& o = std::get<OrthographicProjection>(value);
    float half_w = width / 2.0f;
    float half_h = height / 2.0f;
    if (o.scaling == OrthographicScaling::FixedVertical) {
        half_h = 0.5f;
        half_w = 0.5f * width / height;
    }
    o.area = glm::vec4(-half_w, -half_h, half_w, half_h) * o.scale;
}

glm::mat4 Projection::clip_from_view() const {
    glm::mat4 m;
    if (const auto* p = std::get_if<PerspectiveProjection>(&value)) {
        m = glm::perspectiveRH_ZO(p->fov_y, p->aspect_ratio, p->near, p->far);
    } else {
        const auto& o = std::get<OrthographicProjection>(value);
        m = glm::orthoRH_ZO(o.area.x, o.area.z, o.area.y, o.area.w, o.near, o.far);
    }
    // Vulkan's clip space has +Y pointing down.
    for (int column = 0; column < 4; ++column)
        m[column][1] = -m[column][1];
    return m;
}

}  // namespace engine
