#include "game-assets/source_document/model_scene_label_index.hpp"

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::source_document {

namespace {

constexpr std::string_view kSceneLabelSuffix = "#Scene";

std::string lookup_key_of_relative_path(std::string_view path) {
    return normalized_source_path_string(normalize_relative_source_path(path));
}

}  // namespace

void record_model_description_scene_path(ModelSceneLabelIndex& index, const OrderedSourceDocument& document) {
    if (document.kind != SourceDocumentKind::Tqm)
        return;
    const OrderedSourceElement* description = nullptr;
    for (const OrderedSourceElement& child : document.root.child_elements()) {
        if (kelvane_fpk::archive::equals_ignore_ascii_case(child.name, "tqm")) {
            description = &child;
            break;
        }
    }
    if (description == nullptr)
        return;
    const SourceText* model_name = description->attribute("modelname");
    if (model_name == nullptr)
        return;
    std::string model_key = lookup_key_of_relative_path(*model_name);
    std::string document_key = normalized_source_path_string(document);
    index.document_path_by_document.insert_or_assign(document_key, document.path);
    index.scene_label_by_key.insert_or_assign(document_key, model_key + std::string(kSceneLabelSuffix));
    index.model_key_by_document.insert_or_assign(std::move(document_key), std::move(model_key));
}

void record_scene_label_for_model(ModelSceneLabelIndex& index, std::string_view model_path, std::string_view label) {
    for (const auto& [document_key, model_key] : index.model_key_by_document) {
        if (model_key == model_path)
            index.scene_label_by_key.insert_or_assign(document_key, std::string(label));
    }
    record_scene_label_for_path(index, model_path, label);
}

void record_scene_label_for_path(ModelSceneLabelIndex& index, std::string_view path, std::string_view label) {
    index.scene_label_by_key.insert_or_assign(lookup_key_of_relative_path(path), std::string(label));
}

}  // namespace kelvane_game_assets::source_document
