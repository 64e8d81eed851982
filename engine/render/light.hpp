// Lights. Shading is Lambertian diffuse: a surface's linear colour is
//   emissive + base * (ambient.color * ambient.brightness + sum of light.color * irradiance * kExposure)
// where a directional light's irradiance is its illuminance (lux) times cos(angle), and a point light's is its
// intensity (lumens) / (4 pi d^2) times cos(angle), faded smoothly to zero at its range. kExposure maps
// 10,000 lux of perpendicular light to a full-brightness white surface.
#pragma once

#include <cstdint>

#include "engine/render/color.hpp"

namespace engine {

// The exposure of every camera: lux that make a perpendicular white surface fully bright.
inline constexpr float kFullBrightLux = 10'000.0f;

// Light from one direction: the entity's forward axis (-Z of its GlobalTransform).
struct DirectionalLight {
    Color color = Color::WHITE;
    float illuminance = kFullBrightLux;  // lux
};

// Light from the entity's position in every direction.
struct PointLight {
    Color color = Color::WHITE;
    float intensity = 1'000'000.0f;  // lumens
    float range = 20.0f;             // metres; no light reaches beyond
};

// Light reaching every surface from all around, as a fraction of full brightness. A resource.
struct AmbientLight {
    Color color = Color::WHITE;
    float brightness = 0.05f;
};

// The most lights of each kind a view is lit by; further lights are ignored (nearest point lights are kept).
inline constexpr std::uint32_t kMaxDirectionalLights = 4;
inline constexpr std::uint32_t kMaxPointLights = 16;

}  // namespace engine
