#include "game-assets/world_definitions/lower/footprint_cells_and_access_points.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

tl::expected<void, WorldDefinitionLoweringError> read_i16(const OrderedSourceElement& element,
                                                          std::span<const std::string_view> candidates,
                                                          std::int16_t default_value, std::int16_t& out) {
    const auto read = read_child_field_i16(element, candidates, default_value);
    if (!read)
        return tl::unexpected(read.error());
    out = *read;
    return {};
}

}  // namespace

tl::expected<FootprintCell, WorldDefinitionLoweringError> lower_footprint_cell(const OrderedSourceElement& element) {
    constexpr std::array<std::string_view, 2> kY = {"y", "z"};
    FootprintCell cell;
    if (auto read = read_i16(element, single_name("x"), 0, cell.x); !read)
        return tl::unexpected(read.error());
    if (auto read = read_i16(element, kY, 0, cell.y); !read)
        return tl::unexpected(read.error());
    const auto flags = parse_source_flag_list(find_source_attribute_value(element, "flags"), footprint_cell_bit);
    if (!flags)
        return tl::unexpected(flags.error());
    cell.flags = static_cast<std::uint16_t>(*flags);
    return cell;
}

tl::expected<ObjectAccessPoint, WorldDefinitionLoweringError> lower_object_access_point(
    const OrderedSourceElement& element) {
    constexpr std::array<std::string_view, 3> kPosition = {"x", "y", "z"};
    constexpr std::array<std::string_view, 3> kForward = {"forwardX", "forwardY", "forwardZ"};
    constexpr std::array<std::string_view, 2> kPurpose = {"purpose", "type"};
    static constexpr std::array<std::string_view, 5> kPurposes = {"guest", "staff", "service", "vehicle", "animal"};
    ObjectAccessPoint point;
    for (std::size_t axis = 0; axis < 3; ++axis)
        if (auto read = read_i16(element, single_name(kPosition[axis]), 0, point.position[axis]); !read)
            return tl::unexpected(read.error());
    for (std::size_t axis = 0; axis < 3; ++axis)
        if (auto read = read_i16(element, single_name(kForward[axis]), point.forward[axis], point.forward[axis]); !read)
            return tl::unexpected(read.error());
    const auto purpose = find_source_attribute_value(element, kPurpose);
    const std::string word = normalize_source_key(purpose ? *purpose : "guest");
    for (std::size_t kind = 0; kind < kPurposes.size(); ++kind)
        if (word == kPurposes[kind]) {
            point.purpose = static_cast<AccessPointPurpose>(kind);
            return point;
        }
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("unknown {} {}", "entrance purpose", word)));
}

}  // namespace kelvane_game_assets::world_definitions::lower
