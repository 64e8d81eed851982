// The index through which the world-definition, scenario and species loaders find the model scene of a
// model-description (tqm) document: which model each description names, and the scene label given to a model.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::source_document {

// All three maps are keyed by lookup keys (`normalized_source_path_string`) and read by exact key.
struct ModelSceneLabelIndex {
    // Model-description document key to the lookup key of the model it names.
    std::map<std::string, std::string, std::less<>> model_key_by_document;
    // Model-description document key to the document's path as stored (case kept).
    std::map<std::string, std::string, std::less<>> document_path_by_document;
    // Model-description document key, or model key, to the scene label (a model's key followed by "#Scene").
    std::map<std::string, std::string, std::less<>> scene_label_by_key;

    friend bool operator==(const ModelSceneLabelIndex&, const ModelSceneLabelIndex&) = default;
};

// Records a Tqm document whose first "tqm" element (any ASCII case) below the root has a "modelname" attribute
// (exact name); other documents are passed over. A later recording of the same document replaces the earlier one.
void record_model_description_scene_path(ModelSceneLabelIndex& index, const OrderedSourceDocument& document);

// Gives `label` to every recorded description whose model key equals `model_path` byte for byte, and to the model
// path's own lookup key.
void record_scene_label_for_model(ModelSceneLabelIndex& index, std::string_view model_path, std::string_view label);

// Stores `label` under the lookup key of the relative source path of `path`, replacing an earlier label.
void record_scene_label_for_path(ModelSceneLabelIndex& index, std::string_view path, std::string_view label);

}  // namespace kelvane_game_assets::source_document
