#include "zoo-state/staff/staff_presentation_variant_selection.hpp"

#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "world-state/world_spawn/prefab_presentation_types.hpp"
#include "world-state/world_spawn/prefab_texture_replacements.hpp"
#include "zoo-state/hashing/mix64.hpp"

namespace kelvane_zoo_state::staff {
namespace {

using hashing::mix64;

// "textures" as a big-endian number: keeps the texture stream apart from other draws of the same seed.
constexpr std::uint64_t kTextureStreamSalt = 0x7465787475726573ULL;

// The weighted choice of a slot for the draw `u` in [0, 1): the first choice after whose weight the remaining draw
// drops below zero, else the last. None for a slot without choices.
const StaffTextureChoice* choose_texture(const StaffTextureSlot& slot, double u) {
    if (slot.choices.empty())
        return nullptr;
    double total = 0.0;
    for (const StaffTextureChoice& choice : slot.choices)
        total += static_cast<double>(choice.weight);
    double t = u * total;
    for (const StaffTextureChoice& choice : slot.choices) {
        t -= static_cast<double>(choice.weight);
        if (t < 0.0)
            return &choice;
    }
    return &slot.choices.back();
}

}  // namespace

std::optional<StaffDefinitionPresentation> find_staff_definition_by_either_id(
    const StaffPresentationDefinitions& definitions, const StaffPresentationId& id) {
    if (auto found = definitions.find_staff_definition(id))
        return found;
    return definitions.find_staff_definition_by_secondary_id(id);
}

std::optional<PickedStaffPresentationVariant> pick_seeded_presentation_variant(
    const StaffDefinitionPresentation& definition, std::uint64_t seed,
    const StaffPresentationDefinitions& definitions) {
    const std::size_t count = definition.variants.size();
    if (count == 0)
        return std::nullopt;
    const StaffPresentationVariant& variant = definition.variants[mix64(seed) % count];
    auto body = definitions.load_demand_loaded_dependency_scene_prefab(variant.body_scene);
    if (!body)
        return std::nullopt;
    return PickedStaffPresentationVariant{&variant, std::move(*body)};
}

StaffTextureReplacementIterator staff_texture_replacements(const StaffPresentationVariant& variant, std::uint64_t seed,
                                                           const StaffPresentationDefinitions& definitions) {
    return StaffTextureReplacementIterator{
        .slots = variant.texture_slots, .definitions = &definitions, .stream = mix64(seed ^ kTextureStreamSalt)};
}

std::optional<std::pair<std::string, TextureHandle>> next_staff_texture_replacement(
    StaffTextureReplacementIterator& state) {
    while (true) {
        if (state.choice != nullptr) {
            while (state.next_replacement < state.choice->replacements.size()) {
                const StaffTextureReplacement& replacement = state.choice->replacements[state.next_replacement++];
                if (auto texture = state.definitions->load_demand_loaded_dependency_texture(replacement.texture))
                    return std::pair{replacement.texture_name, std::move(*texture)};
            }
            state.choice = nullptr;
        }
        if (state.next_slot >= state.slots.size())
            return std::nullopt;
        // One draw per slot, even for a slot that yields nothing.
        state.stream = mix64(state.stream);
        const double u = static_cast<double>(state.stream >> 11U) * 0x1.0p-53;
        state.choice = choose_texture(state.slots[state.next_slot++], u);
        state.next_replacement = 0;
    }
}

void apply_staff_presentation_variant(engine::Commands& commands, engine::Entity staff,
                                      const StaffPresentationVariant& variant, std::uint64_t seed,
                                      const StaffPresentationDefinitions& definitions) {
    using namespace kelvane_world_state::world_spawn;
    commands.entity(staff).insert(StaffModelAnimationSet{variant.animation_set});

    if (variant.head_joint) {
        if (auto head = definitions.load_demand_loaded_dependency_scene_prefab(variant.head_scene)) {
            const engine::Entity child = commands.reserve_entity();
            commands.entity(child).insert(engine::Transform{}, engine::Visibility::Inherited, engine::ChildOf(staff),
                                          PrefabPresentation{std::move(*head)},
                                          PendingModelJointAttachment{staff, engine::Name(*variant.head_joint)},
                                          StaffAttachedHead{});
        }
    }

    PrefabTextureReplacements textures;
    auto stream = staff_texture_replacements(variant, seed, definitions);
    while (auto pair = next_staff_texture_replacement(stream))
        textures.replacements.push_back(std::move(*pair));
    if (!textures.replacements.empty())
        commands.entity(staff).insert(std::move(textures));
}

}  // namespace kelvane_zoo_state::staff
