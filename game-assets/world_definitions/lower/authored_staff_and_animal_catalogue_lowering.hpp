// The look variants of a staff type: each concrete definition declaring the type names a body model through its
// main-object binder, optionally a head model attached to the body, replacement sets and a person-name key.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/world_definitions/lower/definition_record_readers.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

inline constexpr std::string_view kAuthoredStaffAndAnimalCatalogueLoweringTarget =
    "kelvane_game_assets::world_definitions::lower::authored_staff_and_animal_catalogue_lowering";

using StaffLookVariant = StaffLook;

// The concrete definitions of a staff type still to be read, in ascending key order.
struct StaffLookCandidates {
    std::vector<SourceDefinition> definitions;
    std::size_t next = 0;
};

// Every definition of the set other than the type itself that declares the type and is not abstract ("abstract" in
// normal key form "1" or "true"), by key.
StaffLookCandidates collect_staff_look_candidates(std::span<const SourceDefinition> set_definitions,
                                                  std::string_view staff_type_key);

// The next candidate that yields a variant; none when the candidates are exhausted. A candidate without a usable
// main-object binder is passed over silently, one whose body has no resolved scene with a warning.
std::optional<StaffLookVariant> next_staff_look_variant(StaffLookCandidates& candidates,
                                                        const ModelSceneTable& model_scene_table);

}  // namespace kelvane_game_assets::world_definitions::lower
