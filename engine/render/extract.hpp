// What ExtractSchedule copies into the render world each frame: cameras, visible meshes, lights, the clear
// colour and windows. Extracted entities carry TemporaryRenderEntity and live for one frame.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/asset/asset_id.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_layers.hpp"

struct SDL_Window;

namespace engine {

// What a camera draws into: a window entity or an image asset.
using TargetKey = std::variant<Entity, AssetId<Image>>;

struct ExtractedCamera {
    Entity main_entity;
    std::int32_t order = 0;
    bool is_3d = true;
    TargetKey target;
    std::optional<Viewport> viewport;
    // Linear clear colour; none keeps what the target holds.
    std::optional<glm::vec4> clear;
    glm::mat4 world_from_view{1.0f};
    Projection projection;
    RenderLayers layers;
};

struct ExtractedMeshInstance {
    glm::mat4 world_from_local{1.0f};
    AssetId<Mesh> mesh;
    AssetId<StandardMaterial> material;
    RenderLayers layers;
    // A skinned mesh's joint matrices in ExtractedJoints; no joints for an unskinned one.
    std::uint32_t first_joint = 0;
    std::uint32_t joint_count = 0;
};

// The frame's joint matrices (joint global transform times inverse bind matrix) of every skinned mesh, one run
// per mesh. A render-world resource.
struct ExtractedJoints {
    std::vector<glm::mat4> matrices;
};

struct ExtractedDirectionalLight {
    glm::vec3 direction_to_light{0.0f, 1.0f, 0.0f};
    // Linear colour times illuminance times exposure.
    glm::vec3 radiance{0.0f};
};

struct ExtractedPointLight {
    glm::vec3 position{0.0f};
    float range = 0.0f;
    // Linear colour times intensity over 4 pi, times exposure.
    glm::vec3 radiance{0.0f};
};

// The linear ambient term, colour times brightness. A render-world resource.
struct ExtractedAmbientLight {
    glm::vec3 value{0.0f};
};

// The ClearColor resource, linear. A render-world resource.
struct ExtractedClearColor {
    glm::vec4 linear{0.0f, 0.0f, 0.0f, 1.0f};
};

struct ExtractedWindow {
    Entity entity;
    SDL_Window* handle = nullptr;
    glm::uvec2 physical_size{0, 0};
    std::uint8_t present_mode = 0;  // engine::PresentMode
};

// The windows that have an operating-system window this frame. A render-world resource.
struct ExtractedWindows {
    std::vector<ExtractedWindow> windows;
};

class SubApp;

// Adds the systems that copy cameras, meshes, lights, windows and render assets to ExtractSchedule.
void add_extract_systems(SubApp& render_app);

// Applies the commands ExtractSchedule left pending. First system of Render.
void apply_extract_commands(World& render);
// Despawns the frame's extracted entities. Last system of Render.
void despawn_temporary_render_entities(World& render);

}  // namespace engine
