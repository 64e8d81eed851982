// How a staff member looks: the presentation variant of its staff definition chosen from a 64-bit seed, and the
// commands that give the staff entity that variant's animation set, head model and texture choices. The same seed
// always gives the same look, whether staff are hired, hydrated with a world or restored from a saved zoo.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/entity.hpp"

namespace engine {
class Image;
}
namespace kelvane_game_assets::scene_prefab {
struct ScenePrefabAsset;
}

namespace kelvane_zoo_state::staff {

using StaffPresentationId = std::array<std::uint8_t, 16>;
using ScenePrefabHandle = engine::Handle<kelvane_game_assets::scene_prefab::ScenePrefabAsset>;
using TextureHandle = engine::Handle<engine::Image>;

// Component of a staff entity: the animation set its model uses.
struct StaffModelAnimationSet {
    StaffPresentationId animation_set{};

    friend bool operator==(const StaffModelAnimationSet&, const StaffModelAnimationSet&) = default;
};

// Marker component of the child entity that carries a staff member's head model.
struct StaffAttachedHead {};

struct StaffTextureReplacement {
    std::string texture_name;       // material texture to replace
    StaffPresentationId texture{};  // dependency id of the replacement
};

struct StaffTextureChoice {
    std::vector<StaffTextureReplacement> replacements;
    float weight = 0.0f;  // not negative
};

struct StaffTextureSlot {
    std::vector<StaffTextureChoice> choices;  // the definitions give at least one
};

// One look a staff definition offers.
struct StaffPresentationVariant {
    std::vector<StaffTextureSlot> texture_slots;
    std::optional<std::string> head_joint;  // absent when the variant has no separate head
    StaffPresentationId head_scene{};       // dependency id
    StaffPresentationId body_scene{};       // dependency id
    StaffPresentationId animation_set{};
    StaffPresentationId name_pool{};
};

// What is read of a staff definition record here: its variants in authored order and its default name pool.
struct StaffDefinitionPresentation {
    std::span<const StaffPresentationVariant> variants;
    StaffPresentationId default_name_pool{};
};

// The world-definition lookups the selection uses; the world-definition side implements them over the active set.
class StaffPresentationDefinitions {
public:
    virtual ~StaffPresentationDefinitions() = default;

    virtual std::optional<StaffDefinitionPresentation> find_staff_definition(const StaffPresentationId& id) const = 0;
    virtual std::optional<StaffDefinitionPresentation> find_staff_definition_by_secondary_id(
        const StaffPresentationId& id) const = 0;
    // Starts loading the demand-loaded scene or image of a dependency id; none when the id does not resolve.
    virtual std::optional<ScenePrefabHandle> load_demand_loaded_dependency_scene_prefab(
        const StaffPresentationId& id) const = 0;
    virtual std::optional<TextureHandle> load_demand_loaded_dependency_texture(const StaffPresentationId& id) const = 0;
};

struct PickedStaffPresentationVariant {
    const StaffPresentationVariant* variant = nullptr;
    ScenePrefabHandle body_scene;
};

// The staff definition with this id, or else the one whose secondary id it is.
std::optional<StaffDefinitionPresentation> find_staff_definition_by_either_id(
    const StaffPresentationDefinitions& definitions, const StaffPresentationId& id);

// The variant the seed chooses (every variant equally likely) with its loading body scene; none when the definition
// has no variants or the body scene does not resolve.
std::optional<PickedStaffPresentationVariant> pick_seeded_presentation_variant(
    const StaffDefinitionPresentation& definition, std::uint64_t seed, const StaffPresentationDefinitions& definitions);

// The texture choices of a variant as a stream of (texture name, handle) pairs: one weighted draw per slot, taken
// only when the previous slot's replacements are used up, so unresolved textures never shift later slots' draws.
struct StaffTextureReplacementIterator {
    std::span<const StaffTextureSlot> slots;
    const StaffPresentationDefinitions* definitions = nullptr;
    std::uint64_t stream = 0;
    std::size_t next_slot = 0;
    const StaffTextureChoice* choice = nullptr;  // the current slot's chosen choice
    std::size_t next_replacement = 0;
};

StaffTextureReplacementIterator staff_texture_replacements(const StaffPresentationVariant& variant, std::uint64_t seed,
                                                           const StaffPresentationDefinitions& definitions);

std::optional<std::pair<std::string, TextureHandle>> next_staff_texture_replacement(
    StaffTextureReplacementIterator& state);

// Queues, in order: StaffModelAnimationSet on `staff`; for a variant with a head joint whose head scene loads, a
// child entity with the head's prefab presentation waiting for that joint; and PrefabTextureReplacements with every
// resolved texture choice, unless there is none (an existing component is then left alone).
void apply_staff_presentation_variant(engine::Commands& commands, engine::Entity staff,
                                      const StaffPresentationVariant& variant, std::uint64_t seed,
                                      const StaffPresentationDefinitions& definitions);

}  // namespace kelvane_zoo_state::staff
