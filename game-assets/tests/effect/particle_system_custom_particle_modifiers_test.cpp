#include "game-assets/effect/particle_system_custom_particle_modifiers.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvane_game_assets::effect {
namespace {

using Attributes = std::vector<ParticleAttribute>;

TEST(CustomParticleModifiers, NumbersUseTheShortestPlainDecimalForm) {
    const std::pair<float, std::string_view> cases[] = {
        {1.0F, "1"},
        {0.25F, "0.25"},
        {-2.0F, "-2"},
        {0.1F, "0.1"},
        {0.0F, "0"},
        {1e20F, "100000000000000000000"},
        {1.5e-7F, "0.00000015"},
        {std::numeric_limits<float>::max(), "340282350000000000000000000000000000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(format_particle_code_number(value), text) << text;
}

TEST(CustomParticleModifiers, PointGravityAppendsItsPiece) {
    const PointGravityParticleUpdateModifier gravity({0, 10, 0}, 2, 2);
    EXPECT_EQ(gravity.attributes(), (Attributes{ParticleAttribute::Position, ParticleAttribute::Velocity}));
    std::string code = "// before\n";
    gravity.append_code(code);
    EXPECT_EQ(code,
              "// before\n"
              "let gravity_offset = vec3<f32>(0,10,0) - particle.position; let gravity_distance = "
              "max(length(gravity_offset), 0.0001); particle.velocity += normalize(gravity_offset) * 2 / "
              "pow(gravity_distance, 2) * sim_params.delta_time;\n");
}

CollisionSpawnParticleInitializationModifier collision_spawn() {
    CollisionSpawnParticleInitializationModifier spawn;
    spawn.spawn_radius = 0.5F;
    spawn.initial_speed = 3;
    spawn.outward_velocity = {1, 2, 3};
    spawn.upward_velocity = {4, 5, 6};
    spawn.base_velocity_direction = {0, 0, 1};
    spawn.velocity_scale = {7, 8, 9};
    spawn.position_offset = -0.25F;
    return spawn;
}

TEST(CustomParticleModifiers, CollisionSpawnAppendsItsPieceWithTheBaseDirectionTwice) {
    const auto spawn = collision_spawn();
    EXPECT_EQ(spawn.attributes(), (Attributes{ParticleAttribute::Position, ParticleAttribute::Velocity}));
    std::string code;
    spawn.append_code(code);
    EXPECT_EQ(code,
              "let source_radial = normalize(frand3() * 2.0 - vec3<f32>(1.0)); let collision_radial = "
              "vec3<f32>(source_radial.x, source_radial.z, -source_radial.y); particle.position = "
              "parent_particle.position + collision_radial * 0.5 + vec3<f32>(0,0,1) * -0.25; let collision_velocity "
              "= vec3<f32>(0,0,1) + vec3<f32>(1,2,3) * source_radial.x + vec3<f32>(4,5,6) * source_radial.y; "
              "particle.velocity = collision_velocity * vec3<f32>(7,8,9) * 3;\n");
}

TEST(CustomParticleModifiers, ClonesCopyEveryNumberAndPiecesAppendInOrder) {
    const auto spawn = collision_spawn();
    const auto clone = spawn.boxed_clone();
    const auto* copy = dynamic_cast<const CollisionSpawnParticleInitializationModifier*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->spawn_radius, spawn.spawn_radius);
    EXPECT_EQ(copy->initial_speed, spawn.initial_speed);
    EXPECT_EQ(copy->outward_velocity, spawn.outward_velocity);
    EXPECT_EQ(copy->upward_velocity, spawn.upward_velocity);
    EXPECT_EQ(copy->base_velocity_direction, spawn.base_velocity_direction);
    EXPECT_EQ(copy->velocity_scale, spawn.velocity_scale);
    EXPECT_EQ(copy->position_offset, spawn.position_offset);

    const PointGravityParticleUpdateModifier gravity({1, 2, 3}, 4, 5);
    std::vector<std::unique_ptr<ParticleEffectModifier>> modifiers;
    modifiers.push_back(gravity.boxed_clone());
    modifiers.push_back(spawn.boxed_clone());
    std::string expected;
    gravity.append_code(expected);
    spawn.append_code(expected);
    std::string code;
    for (const auto& modifier : modifiers)
        modifier->append_code(code);
    EXPECT_EQ(code, expected);
}

}  // namespace
}  // namespace kelvane_game_assets::effect
