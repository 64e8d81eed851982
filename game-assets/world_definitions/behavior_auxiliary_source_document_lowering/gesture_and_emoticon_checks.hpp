// Behaviour auxiliary documents that are only checked, never turned into records: the gesture library (root
// "gestures"), the gesture editor settings (root "FAGestureMgr") and the particle dictionary of emoticons (root
// "TQParticleDictionary").
#pragma once

#include <span>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_lowering_errors.hpp"

namespace kelvane_game_assets::world_definitions {

// Children of "gestures" must be "gesture"; children of a "gesture" must be "traceScoreDistance", "point" or
// "event".
void check_gesture_library_document(const source_document::OrderedSourceDocument& document,
                                    BehaviorAuxiliaryErrors& errors);

// The one "gestureEditing" child with its "directory" and "fileToEdit"; empty when the document passes.
BehaviorAuxiliaryErrors check_gesture_manager_document(const source_document::OrderedSourceDocument& document);

// Every entry (child of the root other than dictionarydir) holds exactly one "TQParticleDefinition" below its
// "Conditions" children, with an "xmlFile" and a finite, positive "removeTime".
void check_emoticon_dictionary_document(const source_document::OrderedSourceDocument& document,
                                        BehaviorAuxiliaryErrors& errors);

// Iteration over the "TQParticleDefinition" children of the "Conditions" children of an emoticon entry (both
// names ASCII case-insensitive), in document order.
struct ConditionsParticleDefinitionScan {
    // The entry's children not yet looked at, and the current Conditions element's.
    std::span<const source_document::OrderedSourceNode> entry_children;
    std::span<const source_document::OrderedSourceNode> conditions_children;
};

const source_document::OrderedSourceElement* next_conditions_particle_definition(
    ConditionsParticleDefinitionScan& scan);

}  // namespace kelvane_game_assets::world_definitions
