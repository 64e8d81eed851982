#include "engine/render/color.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float srgb_to_linear(float value) {
    if (value <= 0.04045f)
        return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float value) {
    if (value <= 0.0031308f)
        return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

Color Color::linear_rgba(float r, float g, float b, float a) {
    return Color{linear_to_srgb(r), linear_to_srgb(g), linear_to_srgb(b), a};
}

glm::vec4 Color::to_linear() const {
    return glm::vec4(srgb_to_linear(red), srgb_to_linear(green), srgb_to_linear(blue), alpha);
}

}  // namespace engine
