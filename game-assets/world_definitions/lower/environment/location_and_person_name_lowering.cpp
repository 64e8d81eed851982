#include "game-assets/world_definitions/lower/environment/location_and_person_name_lowering.hpp"

#include <array>
#include <string>
#include <vector>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceElement;

// The language folder: the path's second "/"-separated piece, "original" when there is no "/".
std::string language_of_path(std::string_view path) {
    const std::size_t first = path.find('/');
    if (first == std::string_view::npos)
        return "original";
    std::string_view piece = path.substr(first + 1);
    piece = piece.substr(0, piece.find('/'));
    std::string language(piece);
    for (char& c : language)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return language;
}

// The candidates of the first child named `list` ("first", "last"), each a "name" child's attribute or text.
tl::expected<std::vector<std::string>, WorldDefinitionLoweringError> read_name_candidates(
    const OrderedSourceElement& pool, std::string_view list) {
    std::vector<std::string> names;
    const OrderedSourceElement* candidates = nullptr;
    for (const OrderedSourceElement& child : pool.child_elements())
        if (normalize_source_key(child.name) == list) {
            candidates = &child;
            break;
        }
    if (!candidates)
        return names;
    constexpr std::string_view kName = "name";
    for (const OrderedSourceElement& child : candidates->child_elements()) {
        if (normalize_source_key(child.name) != "name")
            continue;
        const auto name = read_required_child_field_text(child, std::span(&kName, 1));
        if (!name)
            return tl::unexpected(name.error());
        names.emplace_back(*name);
    }
    return names;
}

}  // namespace

void lower_location_entry(const SourceDefinition& definition, LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kNameKey = {"locid", "nameKey"};
    LocationDefinition location;
    location.id = stable_id_from_source_key(definition.key);
    location.name_key_id = read_typed_field_stable_id(definition, kNameKey);
    // Unlike the name key, a blank icon still names an icon: the id of the empty key.
    if (const auto icon = find_inherited_source_property(definition, "icon"))
        location.icon_id = stable_id_from_source_key(*icon);
    fragment.locations.push_back(location);
}

tl::expected<void, WorldDefinitionLoweringError> lower_person_name_pools(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element,
    LoweredDefinitionFragment& fragment) {
    if (language_of_path(source_document::normalized_source_path_string(document)) != "1033")
        return {};
    const DefinitionId locale_id = stable_id_from_source_key("1033");
    constexpr std::array<std::string_view, 2> kLocId = {"_locID", "locID"};
    for (const OrderedSourceElement& pool_element : element.child_elements()) {
        if (normalize_source_key(pool_element.name) != "locstring")
            continue;
        const auto key = read_required_child_field_text(pool_element, kLocId);
        if (!key)
            return tl::unexpected(key.error());
        PersonNamePool pool;
        pool.id = stable_id_from_source_key(*key);
        pool.name_key_id = pool.id;
        pool.locale_id = locale_id;
        if (const auto delimiter = find_source_attribute_value(pool_element, "delimiter"))
            pool.delimiter = std::string(*delimiter);
        auto first_names = read_name_candidates(pool_element, "first");
        if (!first_names)
            return tl::unexpected(first_names.error());
        auto last_names = read_name_candidates(pool_element, "last");
        if (!last_names)
            return tl::unexpected(last_names.error());
        if (first_names->empty() || last_names->empty())
            return tl::unexpected(
                new_source_element_error(document, element, "person-name pool must contain first and last candidates"));
        pool.first_names = std::move(*first_names);
        pool.last_names = std::move(*last_names);
        fragment.person_name_pools.push_back(std::move(pool));
    }
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
