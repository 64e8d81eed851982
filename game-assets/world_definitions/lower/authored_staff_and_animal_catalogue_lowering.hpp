// Staff families offered for hire: the object, staff and catalogue records of an abstract staff family, and the
// look variants of a staff type (each concrete definition declaring the type names a body model through its
// main-object binder, optionally a head model attached to the body, replacement sets and a person-name key).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/definition_record_readers.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

inline constexpr std::string_view kAuthoredStaffAndAnimalCatalogueLoweringTarget =
    "kelvane_game_assets::world_definitions::lower::authored_staff_and_animal_catalogue_lowering";

using StaffLookVariant = StaffLook;

class DerivedDefinitionIndex;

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

// ---- the staff family catalogue ----

// Appends the family's object, staff and catalogue records, in that order, when the family has a placement button
// with its placement event and a model definition (the family itself when its main-object binder has an actor, else
// the deriving definition with the smallest key that has one); appends nothing otherwise. Errors blame the family;
// one in the virtual nodes comes after the object record was appended. `derived`, when given, is the set's index of
// deriving definitions and spares a scan of the set.
tl::expected<void, WorldDefinitionLoweringError> lower_staff_family_catalogue(
    const SourceDefinition& family, std::span<const SourceDefinition> set_definitions,
    const ModelSceneTable& model_scene_table, LoweredDefinitionFragment& fragment,
    const DerivedDefinitionIndex* derived = nullptr);

struct StaffGroundBehavior {
    // As authored.
    std::string behavior_set;
    bool loops = false;

    friend bool operator==(const StaffGroundBehavior&, const StaffGroundBehavior&) = default;
};

// The "ground" behaviour set of the first locomotion switch set of the family or its declared types; none without a
// switch set. "authored staff locomotion switch has no ground behavior", "authored staff ground behavior has no
// behSet" or the boolean reader's error on "loopFlag".
tl::expected<std::optional<StaffGroundBehavior>, WorldDefinitionLoweringError> read_staff_ground_behavior(
    const SourceDefinition& family);

// The children of the inherited "virtualNodes" element; "staff virtual node {name} has unmapped policy" for a child
// with an attribute other than x, y, z and yaw or with child elements, "invalid staff virtual node coordinate" for
// a coordinate that is not a finite number.
tl::expected<std::vector<StaffVirtualNode>, WorldDefinitionLoweringError> read_staff_virtual_nodes(
    const SourceDefinition& family);

// The scene id of the icon object's model: the model definition's binder of that name with a scene-graph component,
// else that of the deriving definition with the smallest key. "staff iconObj {name} has no presentation" or "staff
// iconObj model {reference} has no resolved scene".
tl::expected<kelvane_game_data::stable_id::StableId, WorldDefinitionLoweringError> resolve_staff_icon_object_scene(
    const SourceDefinition& model_definition, std::span<const SourceDefinition> set_definitions,
    const SourceDefinition& family, const ModelSceneTable& model_scene_table, std::string_view icon_object_name,
    const DerivedDefinitionIndex* derived = nullptr);

// One look per concrete variant of the family with a resolved body scene, variants in key order.
std::vector<StaffLook> lower_staff_looks(const SourceDefinition& family,
                                         std::span<const SourceDefinition> set_definitions,
                                         const ModelSceneTable& model_scene_table,
                                         const DerivedDefinitionIndex* derived = nullptr);

// "authored staff family has no TQGCollisionTester radius".
WorldDefinitionLoweringError new_missing_staff_radius_error(const source_document::OrderedSourceDocument& document,
                                                            const source_document::OrderedSourceElement& element);

}  // namespace kelvane_game_assets::world_definitions::lower
