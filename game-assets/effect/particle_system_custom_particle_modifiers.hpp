// The program's own particle modifiers: each declares the particle attributes it uses, clones itself into a new
// boxed modifier and appends its WGSL code piece, parameters written in as numbers, to an effect's update or
// initialisation code. They are plain data until the GPU particle system composes their code with its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvane_game_assets::effect {

enum class ParticleAttribute : std::uint8_t { Position, Velocity, F32_0 };

// What the particle system asks of a modifier.
class ParticleEffectModifier {
public:
    virtual ~ParticleEffectModifier() = default;
    virtual std::vector<ParticleAttribute> attributes() const = 0;
    virtual std::unique_ptr<ParticleEffectModifier> boxed_clone() const = 0;
    // Appends this modifier's code piece after whatever `code` already holds.
    virtual void append_code(std::string& code) const = 0;
};

// Pulls particles towards a point with a force that decays with distance.
struct PointGravityParticleUpdateModifier final : ParticleEffectModifier {
    std::array<float, 3> gravity_position{};
    float gravity_force = 0.0F;
    float distance_decay = 0.0F;

    PointGravityParticleUpdateModifier(std::array<float, 3> position, float force, float decay)
        : gravity_position(position), gravity_force(force), distance_decay(decay) {}
    std::vector<ParticleAttribute> attributes() const override;
    std::unique_ptr<ParticleEffectModifier> boxed_clone() const override;
    void append_code(std::string& code) const override;
};

// Places a particle spawned by a parent particle's collision around its parent and gives it its velocity.
struct CollisionSpawnParticleInitializationModifier final : ParticleEffectModifier {
    float spawn_radius = 0.0F;
    float initial_speed = 0.0F;
    std::array<float, 3> outward_velocity{};
    std::array<float, 3> upward_velocity{};
    std::array<float, 3> base_velocity_direction{};
    std::array<float, 3> velocity_scale{};
    float position_offset = 0.0F;

    std::vector<ParticleAttribute> attributes() const override;
    std::unique_ptr<ParticleEffectModifier> boxed_clone() const override;
    void append_code(std::string& code) const override;
};

// The shortest decimal text that reads back as the same f32, never with an exponent or a forced decimal point:
// 1 for 1.0, 0.25, -2.
std::string format_particle_code_number(float value);

}  // namespace kelvane_game_assets::effect
