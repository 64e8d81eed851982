#include "game-assets/world_definitions/lower/path_support_columns.hpp"

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/expando_support_columns.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<std::optional<ExpandoColumn>, WorldDefinitionLoweringError> resolve_path_support_column(
    const SourceDefinition& definition, const ModelSceneTable& model_scene_table, std::string_view attribute_name) {
    const auto value = find_source_attribute_across_types(definition, "TQAIEntityDataShared", attribute_name);
    if (!value || kelvane_fpk::text::trim_white_space(*value).empty())
        return std::nullopt;
    const auto support = find_source_document_by_path(*definition.index, *value);
    if (!support)
        return tl::unexpected(new_source_element_error_from_string(definition.document(), definition.element(),
                                                                   fmt::format("unresolved path support {}", *value)));
    auto column = lower_expando_column(*support, "TopPiece1", model_scene_table);
    if (!column)
        return tl::unexpected(std::move(column.error()));
    return std::optional<ExpandoColumn>(std::move(*column));
}

}  // namespace kelvane_game_assets::world_definitions::lower
