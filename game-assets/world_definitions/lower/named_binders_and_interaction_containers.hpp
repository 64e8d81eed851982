// What hangs off the binders of an object, guest or staff definition: the named-binder list with each binder's
// caustics switch and decal flag and the main binder's splash scale, and the interaction container slots where an
// entity enters, uses and leaves the object. Binders are gathered from the definition and its declared types.
// Only reads; any task.
#pragma once

#include <optional>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

struct NamedBinderLowering {
    // One per distinct binder name in normal key form, ascending by that name.
    std::vector<NamedBinderRecord> named_binders;
    // From the binder named "mainobj", authored or implicit.
    std::optional<float> main_splash_scale;

    friend bool operator==(const NamedBinderLowering&, const NamedBinderLowering&) = default;
};

// Every "TQNamedBinder" with a non-blank "binderName"; without any, an implicit "mainobj" binder when a root element
// holds a scene-graph or decal component or the definition has a "prefab", "model" or "visual" property. The first
// "noCaustics" and "splashScale" met win. Fails with "invalid physical binder splashScale" or the boolean reader's
// error.
tl::expected<NamedBinderLowering, WorldDefinitionLoweringError> lower_named_binders(const SourceDefinition& definition);

// The slots of the first "TQGEntityContainer" of each named binder, then of each plain "TQBinder". Fails with
// "interaction container has no binderName", "unmapped container slot {name}", "invalid interaction slot capacity"
// or the boolean reader's error.
tl::expected<std::vector<InteractionSlotRecord>, WorldDefinitionLoweringError> lower_object_binders_and_containers(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
