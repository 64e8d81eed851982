// Which definition tags a moving entity carries: the tag list of the species variant, guest definition or object
// definition the entity was spawned from, for gates, routes and placement rules that admit only some movers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/asset/assets.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "world-state/world_spawn/world_entity_types.hpp"
#include "zoo-state/animal_lifecycle/types.hpp"
#include "zoo-state/guests/guest_types.hpp"
#include "zoo-state/locomotion/locomotion_types.hpp"

namespace kelvane_zoo_state::definition_tags {

using DefinitionTag = std::array<std::uint8_t, 16>;
using DefinitionTags = std::span<const DefinitionTag>;

// System parameter over the entities with NavAgent and the definition and species resources. `Sources` names the
// resource and asset types and their lookups, so this rule does not depend on how they are stored:
//
//     using WorldDefinitions, WorldDefinitionAsset, SpeciesAssets, SpeciesAsset;
//     static std::optional<View> borrow_ready_world_definitions(const WorldDefinitions&,
//                                                               const engine::Assets<WorldDefinitionAsset>&);
//     static std::optional<DefinitionTags> guest_definition_tags(const View&, const DefinitionTag& id);
//     static std::optional<DefinitionTags> object_definition_tags(const View&, const DefinitionTag& id);
//     static bool species_ready(const SpeciesAssets&);
//     static std::optional<DefinitionTags> species_variant_tags(const SpeciesAssets&,
//                                                               const engine::Assets<SpeciesAsset>&,
//                                                               const DefinitionTag& variant);
//
// The tags are borrowed from the resolved record for the duration of the system call.
template <class Sources>
struct BasicEntityDefinitionLookup
    : engine::ParamBundle<
          engine::Query<const locomotion::NavAgent&, engine::Opt<const kelvane_world_state::world_spawn::DefinitionId&>,
                        engine::Opt<const guests::GuestArchetype&>,
                        engine::Opt<const animal_lifecycle::AnimalVariant&>>,
          engine::OptRes<typename Sources::WorldDefinitions>,
          engine::OptRes<engine::Assets<typename Sources::WorldDefinitionAsset>>,
          engine::OptRes<typename Sources::SpeciesAssets>,
          engine::OptRes<engine::Assets<typename Sources::SpeciesAsset>>> {
    using BasicEntityDefinitionLookup::ParamBundle::ParamBundle;
};

// The definition tags of `entity`: its species variant's when it has AnimalVariant, else its guest definition's when
// it has GuestArchetype, else its object definition's when it has DefinitionId. Empty when the entity has no
// NavAgent, a resource is missing or not ready, or no record has the id.
template <class Sources>
DefinitionTags entity_definition_tags(BasicEntityDefinitionLookup<Sources>& lookup, engine::Entity entity) {
    auto ids = lookup.template get<0>().get(entity);
    if (!ids)
        return {};
    const auto& [agent, definition, guest, animal] = *ids;

    if (animal != nullptr) {
        const auto& species = lookup.template get<3>();
        const auto& species_store = lookup.template get<4>();
        if (!species || !species_store || !Sources::species_ready(*species))
            return {};
        return Sources::species_variant_tags(*species, *species_store, animal->id).value_or(DefinitionTags{});
    }
    if (guest == nullptr && definition == nullptr)
        return {};

    const auto& definitions = lookup.template get<1>();
    const auto& definition_store = lookup.template get<2>();
    if (!definitions || !definition_store)
        return {};
    const auto view = Sources::borrow_ready_world_definitions(*definitions, *definition_store);
    if (!view)
        return {};
    if (guest != nullptr)
        return Sources::guest_definition_tags(*view, guest->id).value_or(DefinitionTags{});
    return Sources::object_definition_tags(*view, definition->id).value_or(DefinitionTags{});
}

}  // namespace kelvane_zoo_state::definition_tags
