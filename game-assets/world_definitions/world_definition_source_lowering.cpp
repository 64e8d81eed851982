#include "game-assets/world_definitions/world_definition_source_lowering.hpp"

#include <fmt/format.h>

namespace kelvane_game_assets::world_definitions {

tl::expected<LoweredWorldDefinition, kelvane_fpk::io::IoError> lower_world_definition_sources(
    std::span<const source_document::OrderedSourceDocument>, WorldDefinitionPresentationDependencies&,
    std::string_view source_path, std::optional<kelvane_fpk::archive::ArchiveEntryPosition>) {
    return tl::unexpected(kelvane_fpk::io::IoError{
        kelvane_fpk::io::IoErrorKind::Other,
        fmt::format("world-definition source lowering is not available yet; {} cannot be lowered", source_path),
        {}});
}

}  // namespace kelvane_game_assets::world_definitions
