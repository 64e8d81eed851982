#include "game-assets/world_definitions/lower/binder_scene_ids.hpp"

#include <array>
#include <string>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;

const OrderedSourceElement* find_binder_model_component(const OrderedSourceElement& binder) {
    constexpr std::array<std::string_view, 4> kComponents = {"TQSimpleLODComponent", "TQSceneGraphComponent",
                                                             "TQRSceneGraphComponent", "TQActorComponent"};
    for (const std::string_view name : kComponents)
        if (const OrderedSourceElement* component = find_source_descendant_element(binder, name))
            return component;
    return nullptr;
}

StableId resolve_binder_scene_id(const SourceDefinition& definition, const ModelSceneTable& model_scene_table,
                                 std::string_view binder_name) {
    const OrderedSourceElement* binder =
        find_source_descendant_element_with_attribute(definition.element(), "TQNamedBinder", "binderName", binder_name);
    if (!binder)
        return {};
    const OrderedSourceElement* component = find_binder_model_component(*binder);
    if (!component)
        return {};
    auto file = find_source_attribute_value(*component, "modelfile");
    if (!file)
        file = find_source_attribute_value(*component, "actorfile");
    if (!file || kelvane_fpk::text::trim_white_space(*file).empty())
        return {};
    const auto scene = model_scene_table.find(normalize_source_key(*file));
    if (scene == model_scene_table.end())
        return {};
    return kelvane_game_data::stable_id::stable_id_from_name(scene->second);
}

}  // namespace kelvane_game_assets::world_definitions::lower
