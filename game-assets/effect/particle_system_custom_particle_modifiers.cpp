#include "game-assets/effect/particle_system_custom_particle_modifiers.hpp"

#include <charconv>
#include <string_view>

#include <fmt/format.h>

namespace kelvane_game_assets::effect {
namespace {

std::string vector_text(const std::array<float, 3>& v) {
    return fmt::format("vec3<f32>({},{},{})", format_particle_code_number(v[0]), format_particle_code_number(v[1]),
                       format_particle_code_number(v[2]));
}

}  // namespace

std::string format_particle_code_number(float value) {
    // The shortest round-trip digits in scientific form ("3.4028235e+38"), then written out in plain decimals.
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos)
        return std::string(text);  // inf or nan
    std::string_view mantissa = text.substr(0, e);
    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // The decimal point sits after digit number `point`.
    const int point = exponent + 1;
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::vector<ParticleAttribute> PointGravityParticleUpdateModifier::attributes() const {
    return {ParticleAttribute::Position, ParticleAttribute::Velocity};
}

std::unique_ptr<ParticleEffectModifier> PointGravityParticleUpdateModifier::boxed_clone() const {
    return std::make_unique<PointGravityParticleUpdateModifier>(*this);
}

void PointGravityParticleUpdateModifier::append_code(std::string& code) const {
    code += fmt::format(
        "let gravity_offset = {} - particle.position; let gravity_distance = max(length(gravity_offset), 0.0001); "
        "particle.velocity += normalize(gravity_offset) * {} / pow(gravity_distance, {}) * sim_params.delta_time;\n",
        vector_text(gravity_position), format_particle_code_number(gravity_force),
        format_particle_code_number(distance_decay));
}

std::vector<ParticleAttribute> CollisionSpawnParticleInitializationModifier::attributes() const {
    return {ParticleAttribute::Position, ParticleAttribute::Velocity};
}

std::unique_ptr<ParticleEffectModifier> CollisionSpawnParticleInitializationModifier::boxed_clone() const {
    return std::make_unique<CollisionSpawnParticleInitializationModifier>(*this);
}

void CollisionSpawnParticleInitializationModifier::append_code(std::string& code) const {
    const std::string base = vector_text(base_velocity_direction);
    code += fmt::format(
        "let source_radial = normalize(frand3() * 2.0 - vec3<f32>(1.0)); let collision_radial = "
        "vec3<f32>(source_radial.x, source_radial.z, -source_radial.y); particle.position = "
        "parent_particle.position + collision_radial * {} + {} * {}; let collision_velocity = {} + {} * "
        "source_radial.x + {} * source_radial.y; particle.velocity = collision_velocity * {} * {};\n",
        format_particle_code_number(spawn_radius), base, format_particle_code_number(position_offset), base,
        vector_text(outward_velocity), vector_text(upward_velocity), vector_text(velocity_scale),
        format_particle_code_number(initial_speed));
}

}  // namespace kelvane_game_assets::effect
