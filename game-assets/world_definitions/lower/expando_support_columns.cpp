#include "game-assets/world_definitions/lower/expando_support_columns.hpp"

#include <array>
#include <string>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/definition_numeric_attribute_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;

namespace {

WorldDefinitionLoweringError support_error(const SourceDefinition& support, std::string message) {
    return new_source_element_error_from_string(support.document(), support.element(), std::move(message));
}

// The piece so named below `parent`; "column has no {missing}" when there is none.
tl::expected<const OrderedSourceElement*, WorldDefinitionLoweringError> find_piece(const SourceDefinition& support,
                                                                                   const OrderedSourceElement* parent,
                                                                                   std::string_view name,
                                                                                   std::string_view missing) {
    const OrderedSourceElement* piece = parent ? find_source_descendant_element(*parent, name) : nullptr;
    if (!piece)
        return tl::unexpected(support_error(support, fmt::format("column has no {}", missing)));
    return piece;
}

}  // namespace

StableId attach_node_id(const OrderedSourceElement& piece, std::string_view attribute_name) {
    const auto value = find_source_attribute_value(piece, attribute_name);
    if (!value)
        return {};
    std::string text(kelvane_fpk::text::trim_white_space(*value));
    if (text.empty())
        return {};
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return kelvane_game_data::stable_id::stable_id_from_name(text);
}

tl::expected<StableId, WorldDefinitionLoweringError> resolve_column_piece_scene_id(
    const SourceDefinition& support, const OrderedSourceElement& piece, const ModelSceneTable& model_scene_table) {
    const auto binder_name = find_source_attribute_value(piece, "binderName");
    if (!binder_name)
        return tl::unexpected(support_error(support, "column piece has no binderName"));
    constexpr std::array<std::string_view, 2> kModelAttributes = {"modelfile", "actorfile"};
    for (const OrderedSourceElement* binder : collect_all_source_elements_across_types(support, "TQNamedBinder")) {
        const auto name = find_source_attribute_value(*binder, "binderName");
        if (!name || !source_names_match_loosely(*name, *binder_name))
            continue;
        const OrderedSourceElement* component = find_scene_graph_component_element(*binder);
        if (!component)
            continue;
        const auto file = find_source_attribute_value(*component, kModelAttributes);
        if (!file)
            continue;
        const auto scene = model_scene_table.find(normalize_source_key(*file));
        if (scene != model_scene_table.end())
            return kelvane_game_data::stable_id::stable_id_from_name(scene->second);
    }
    return tl::unexpected(support_error(support, fmt::format("column binder {} has no resolved scene", *binder_name)));
}

tl::expected<ExpandoColumn, WorldDefinitionLoweringError> lower_expando_column(
    const SourceDefinition& support, std::string_view top_piece, const ModelSceneTable& model_scene_table) {
    const auto components = collect_source_elements_across_types(support, "FAExpandoComponent");
    if (components.empty())
        return tl::unexpected(support_error(support, "column has no FAExpandoComponent"));
    const OrderedSourceElement& component = *components.front();

    const auto base = find_piece(support, &component, "Base", "Base piece");
    if (!base)
        return tl::unexpected(base.error());
    const auto middle =
        find_piece(support, find_source_descendant_element(component, "Expando"), "Piece1", "Expando/Piece1");
    if (!middle)
        return tl::unexpected(middle.error());
    const auto top = find_piece(support, find_source_descendant_element(component, "Top"), top_piece,
                                fmt::format("Top/{}", top_piece));
    if (!top)
        return tl::unexpected(top.error());

    ExpandoColumn column;
    for (const auto& [piece, scene] :
         {std::pair{*base, &column.base_scene_id}, std::pair{*middle, &column.middle_scene_id},
          std::pair{*top, &column.top_scene_id}}) {
        const auto id = resolve_column_piece_scene_id(support, *piece, model_scene_table);
        if (!id)
            return tl::unexpected(id.error());
        *scene = *id;
    }
    column.base_attach_others_node_id = attach_node_id(**base, "attachOthersNode");
    column.middle_attach_self_node_id = attach_node_id(**middle, "attachSelfNode");
    column.middle_attach_others_node_id = attach_node_id(**middle, "attachOthersNode");
    column.top_attach_self_node_id = attach_node_id(**top, "attachSelfNode");
    for (const auto& [piece, height] :
         {std::pair{*base, &column.base_height}, std::pair{*middle, &column.middle_height},
          std::pair{*top, &column.top_height}}) {
        const auto read = read_column_piece_height(support.document(), support.element(), *piece);
        if (!read)
            return tl::unexpected(read.error());
        *height = *read;
    }
    return column;
}

}  // namespace kelvane_game_assets::world_definitions::lower
