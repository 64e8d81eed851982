#include "game-assets/world_definitions/world_definition_source_lowering.hpp"

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/source_document/definition_source_document_classification.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_document_lowering.hpp"
#include "game-assets/world_definitions/lower/world_definition_lowering_tables.hpp"
#include "game-assets/world_definitions/source_element_name_search.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;
using source_document::DefinitionSourceDocumentClass;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return kelvane_fpk::archive::equals_ignore_ascii_case(a, b);
}

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool is_abstract_typed_binder(const OrderedSourceDocument& document) {
    if (!equals_ignoring_case(document.root.name.view(), "tqtypedbinder"))
        return false;
    for (const auto& attribute : document.root.attributes)
        if (equals_ignoring_case(attribute.name.view(), "abstract")) {
            const std::string value = ascii_lowered(attribute.value.view());
            if (value == "1" || value == "true")
                return true;
        }
    return false;
}

bool any_child_contains_named(const OrderedSourceElement& root, std::string_view name) {
    for (const OrderedSourceElement& child : root.child_elements())
        if (source_element_contains_named(child, name))
            return true;
    return false;
}

bool is_behavior_auxiliary_document(const OrderedSourceDocument& document) {
    const std::string root = ascii_lowered(document.root.name.view());
    for (const std::string_view name :
         {"tricks", "gestures", "fapuzzlemgr", "fagesturemgr", "particledictionary", "tqparticledictionary"})
        if (root == name)
            return true;
    return root == "fafossilfindingmode" || any_child_contains_named(document.root, "FAFossilFindingMode");
}

bool is_photo_mode_document(const OrderedSourceDocument& document) {
    return equals_ignoring_case(document.root.name.view(), "faphotomode") ||
           any_child_contains_named(document.root, "FAPhotoMode");
}

bool is_definition_bearing(const OrderedSourceDocument& document) {
    switch (source_document::classify_definition_source_document(document)) {
        case DefinitionSourceDocumentClass::EntityDefinitions:
        case DefinitionSourceDocumentClass::WorldSettings:
        case DefinitionSourceDocumentClass::Managers:
        case DefinitionSourceDocumentClass::BindersAndExpansionInfo:
            return true;
        default:
            return false;
    }
}

std::string render_behavior_auxiliary_errors(const BehaviorAuxiliaryErrors& errors) {
    std::string text;
    for (const BehaviorAuxiliaryLoweringError& error : errors) {
        if (!text.empty())
            text += "; ";
        text += fmt::format("{}: {}", error.path, render_behavior_auxiliary_error_kind(error.kind));
    }
    return text;
}

IoError invalid_data(std::string message) {
    return IoError{IoErrorKind::InvalidData, std::move(message), {}};
}

// The auxiliary lowering of the request. A modes document that is not itself requested does not fail the request:
// its errors are reported and the request is lowered without it.
tl::expected<BehaviorAuxiliaryDefinitions, IoError> lower_auxiliary(const OrderedSourceDocument* auxiliary,
                                                                    const OrderedSourceDocument* modes,
                                                                    bool modes_requested) {
    auto lowered = lower_behavior_auxiliary_documents(auxiliary, modes);
    if (lowered)
        return std::move(*lowered);
    if (modes == nullptr || modes_requested)
        return tl::unexpected(invalid_data(render_behavior_auxiliary_errors(lowered.error())));
    auto without_modes = lower_behavior_auxiliary_documents(auxiliary, nullptr);
    if (!without_modes)
        return tl::unexpected(invalid_data(render_behavior_auxiliary_errors(without_modes.error())));
    engine::log::warn(kWorldDefinitionSourceLoweringLogTarget,
                      "fossil-finding mode document does not lower; lowering the request without it",
                      {{"path", source_document::normalized_source_path_string(*modes)},
                       {"error", render_behavior_auxiliary_errors(lowered.error())}});
    return std::move(*without_modes);
}

}  // namespace

bool world_definition_is_empty(const WorldDefinitionAsset& asset) {
    bool empty = true;
#define KELVANE_LIST_IS_EMPTY(kind, list, Record) empty = empty && asset.list.empty();
    KELVANE_WORLD_DEFINITION_RECORD_LISTS(KELVANE_LIST_IS_EMPTY)
#undef KELVANE_LIST_IS_EMPTY
#define KELVANE_SINGLETON_IS_ABSENT(key, member, Value) empty = empty && !asset.member;
    KELVANE_WORLD_DEFINITION_SINGLETONS(KELVANE_SINGLETON_IS_ABSENT)
#undef KELVANE_SINGLETON_IS_ABSENT
    return empty && !asset.ground_viewing && !asset.archive_revision && asset.texture_paths.empty() &&
           asset.model_paths.empty() && asset.particle_effect_paths.empty() && asset.scene_paths.empty() &&
           asset.actor_manifest_paths.empty();
}

tl::expected<LoweredWorldDefinition, IoError> lower_world_definition_source(
    std::span<const OrderedSourceDocument> documents, const lower::ModelSceneTable& resolved_model_scenes,
    std::string_view requested_path, std::array<std::uint64_t, 2> catalogue_source) {
    if (documents.empty())
        return UnsupportedWorldDefinitionSource{};
    const std::string request_key = ascii_lowered(requested_path);
    std::vector<std::string> paths;
    paths.reserve(documents.size());
    for (const OrderedSourceDocument& document : documents)
        paths.push_back(source_document::normalized_source_path_string(document));

    bool abstract_typed_binder = false;
    const OrderedSourceDocument* auxiliary = nullptr;
    const OrderedSourceDocument* modes = nullptr;
    bool modes_requested = false;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const bool requested = paths[i] == request_key;
        if (requested) {
            abstract_typed_binder = abstract_typed_binder || is_abstract_typed_binder(documents[i]);
            if (auxiliary == nullptr && is_behavior_auxiliary_document(documents[i]))
                auxiliary = &documents[i];
        }
        if (modes == nullptr && paths[i] == "ui/modes/modes.xml") {
            modes = &documents[i];
            modes_requested = requested;
        }
    }
    auto auxiliary_definitions = lower_auxiliary(auxiliary, modes, modes_requested);
    if (!auxiliary_definitions)
        return tl::unexpected(std::move(auxiliary_definitions.error()));

    std::vector<const OrderedSourceDocument*> selected;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const bool requested = paths[i] == request_key;
        if ((requested && is_photo_mode_document(documents[i])) ||
            (requested && paths[i].starts_with("locations/") && paths[i].ends_with("initiallocs.xml")) ||
            is_definition_bearing(documents[i]))
            selected.push_back(&documents[i]);
    }
    auto asset = lower::lower_world_definition_tables(selected, request_key, *auxiliary_definitions,
                                                      resolved_model_scenes, catalogue_source);
    if (!asset)
        return tl::unexpected(invalid_data(asset.error().display()));
    if (world_definition_is_empty(*asset) && !abstract_typed_binder)
        return UnsupportedWorldDefinitionSource{};
    return std::move(*asset);
}

tl::expected<LoweredWorldDefinition, IoError> lower_world_definition_sources(
    std::span<const OrderedSourceDocument> documents, WorldDefinitionPresentationDependencies& dependencies,
    std::string_view source_path, std::optional<kelvane_fpk::archive::ArchiveEntryPosition> winner) {
    lower::ModelSceneTable scenes;
    for (const auto& [key, label] : dependencies.model_scenes.scene_label_by_key)
        scenes.emplace(lower::normalize_source_key(key), label);
    const std::array<std::uint64_t, 2> catalogue_source =
        winner ? std::array<std::uint64_t, 2>{winner->archive_index, winner->entry_index}
               : std::array<std::uint64_t, 2>{};
    return lower_world_definition_source(documents, scenes, source_path, catalogue_source);
}

}  // namespace kelvane_game_assets::world_definitions
