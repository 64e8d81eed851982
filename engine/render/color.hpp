// Colours as authors write them: non-linear sRGB components with a linear alpha. Shading works on linear values
// (`to_linear`); render targets in sRGB formats encode the result back when it is stored.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Color {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;

    static constexpr Color srgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }
    static constexpr Color srgba(float r, float g, float b, float a) { return Color{r, g, b, a}; }
    static constexpr Color srgb_u8(unsigned char r, unsigned char g, unsigned char b) {
        return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    }
    // From linear components (as a light's physical colour is often given).
    static Color linear_rgba(float r, float g, float b, float a);
    static Color linear_rgb(float r, float g, float b) { return linear_rgba(r, g, b, 1.0f); }

    Color with_alpha(float a) const { return Color{red, green, blue, a}; }
    // Linear red, green, blue and alpha.
    glm::vec4 to_linear() const;

    static const Color WHITE;
    static const Color BLACK;
    static const Color NONE;  // fully transparent black

    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Color::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::NONE{0.0f, 0.0f, 0.0f, 0.0f};

// The sRGB transfer function and its inverse, per component.
float srgb_to_linear(float value);
float linear_to_srgb(float value);

}  // namespace engine
