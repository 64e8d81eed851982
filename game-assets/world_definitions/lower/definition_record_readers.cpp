#include "game-assets/world_definitions/lower/definition_record_readers.hpp"

#include <algorithm>
#include <cmath>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr float kRadiansPerDegree = 0.017453292F;

bool is_positive_finite(float value) {
    return std::isfinite(value) && value > 0.0F;
}

// One ground-track element; failures blame the definition.
tl::expected<GroundTrackTextureData, WorldDefinitionLoweringError> read_ground_track_entry(
    const OrderedSourceDocument& document, const OrderedSourceElement& definition,
    const OrderedSourceElement& element) {
    auto fail = [&](std::string_view message) {
        return tl::unexpected(new_source_element_error(document, definition, message));
    };
    auto u8_attribute = [&](std::string_view name) -> std::optional<std::uint8_t> {
        const auto text = find_source_attribute_value(element, name);
        return text ? source_document::parse_source_u8(*text) : std::nullopt;
    };
    auto rotation_attribute = [&](std::string_view name) -> std::optional<std::optional<float>> {
        const auto text = find_source_attribute_value(element, name);
        if (!text)
            return std::optional<float>(0.0F);
        const auto degrees = source_document::parse_source_f32(*text);
        if (!degrees)
            return std::nullopt;
        return std::optional<float>(*degrees * kRadiansPerDegree);
    };

    GroundTrackTextureData data;
    const auto piece_type = u8_attribute("pieceType");
    if (!piece_type)
        return fail("ground-track texture data has no pieceType");
    data.piece_type = *piece_type;
    const auto appearance = u8_attribute("appearance");
    if (!appearance)
        return fail("ground-track texture data has no appearance");
    data.appearance = *appearance;

    const auto decal_texture = find_source_attribute_value(element, "groundDecalTexture");
    if (!decal_texture)
        return fail("ground-track texture data has no groundDecalTexture");
    data.ground_decal_texture = kelvane_game_data::stable_id::stable_id_from_source_key(*decal_texture);

    if (const auto size = find_source_attribute_value(element, "groundDecalSize")) {
        auto pair = parse_source_float_pair(*size);
        if (!pair)
            return tl::unexpected(std::move(pair.error()));
        data.ground_decal_size = *pair;
    }
    if (!is_positive_finite(data.ground_decal_size[0]) || !is_positive_finite(data.ground_decal_size[1]))
        return fail("ground-track decal size is not positive and finite");

    if (const auto offset = find_source_attribute_value(element, "groundDecalOffset")) {
        auto pair = parse_source_float_pair(*offset);
        if (!pair)
            return tl::unexpected(std::move(pair.error()));
        data.ground_decal_offset = *pair;
    }

    const auto decal_rotation = rotation_attribute("groundDecalRotation");
    if (!decal_rotation)
        return fail("invalid ground-track decal rotation");
    data.ground_decal_rotation = **decal_rotation;

    const auto path_texture = find_source_attribute_value(element, "elevatedPathTexture");
    if (!path_texture)
        return fail("ground-track texture data has no elevatedPathTexture");
    data.elevated_path_texture = kelvane_game_data::stable_id::stable_id_from_source_key(*path_texture);

    const auto path_rotation = rotation_attribute("elevatedPathRot");
    if (!path_rotation)
        return fail("invalid ground-track elevated-path rotation");
    data.elevated_path_rotation = **path_rotation;
    return data;
}

float group_weight(const OrderedSourceElement& group) {
    const auto text = find_source_attribute_value(group, "weight");
    const auto weight = text ? source_document::parse_source_f32(*text) : std::nullopt;
    return weight && is_positive_finite(*weight) ? *weight : 1.0F;
}

std::string ascii_lower_copy(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

tl::expected<std::vector<GroundTrackTextureData>, WorldDefinitionLoweringError> read_ground_track_texture_data(
    const OrderedSourceDocument& document, const OrderedSourceElement& definition,
    std::span<const OrderedSourceElement* const> elements) {
    std::vector<GroundTrackTextureData> records;
    records.reserve(elements.size());
    for (const OrderedSourceElement* element : elements) {
        auto record = read_ground_track_entry(document, definition, *element);
        if (!record)
            return tl::unexpected(std::move(record.error()));
        records.push_back(*record);
    }
    return records;
}

std::optional<TextureReplacementItem> next_texture_replacement_item(
    source_document::SourceChildElements::Iterator& cursor, source_document::SourceChildElements::Iterator end) {
    for (; cursor != end; ++cursor) {
        const OrderedSourceElement& item = *cursor;
        if (!source_names_match_loosely(item.name, "item"))
            continue;
        if (const auto layer = find_source_attribute_value(item, "layer");
            layer && !source_names_match_loosely(*layer, "base"))
            continue;
        const auto material = find_source_attribute_value(item, "material");
        const auto image = find_source_attribute_value(item, "image");
        if (!material || !image)
            continue;
        TextureReplacementItem usable{
            ascii_lower_copy(kelvane_fpk::text::trim_white_space(*material)),
            kelvane_game_data::stable_id::stable_id_from_name(source_document::normalized_source_path_string(
                source_document::normalize_relative_source_path(kelvane_fpk::text::trim_white_space(*image))))};
        ++cursor;
        return usable;
    }
    return std::nullopt;
}

std::vector<TextureReplacementGroup> read_texture_replacement_groups(const OrderedSourceElement& element) {
    std::vector<TextureReplacementGroup> groups;
    for (const OrderedSourceElement& group : element.child_elements()) {
        if (!source_names_match_loosely(group.name, "group"))
            continue;
        TextureReplacementGroup read{{}, group_weight(group)};
        const auto children = group.child_elements();
        auto cursor = children.begin();
        while (auto item = next_texture_replacement_item(cursor, children.end()))
            read.items.push_back(std::move(*item));
        groups.push_back(std::move(read));
    }
    return groups;
}

std::vector<std::string> collect_table_entry_names(const OrderedSourceElement& element) {
    std::vector<std::string> names;
    for (const OrderedSourceElement& table : element.child_elements()) {
        if (!kelvane_fpk::archive::equals_ignore_ascii_case(table.name, "table"))
            continue;
        for (const OrderedSourceElement& entry : table.child_elements())
            names.push_back(entry.name.str());
    }
    return names;
}

void collect_gate_open_passage_types(std::string_view document_key, const OrderedSourceElement& element,
                                     std::set<AuthoredBinderTypeReference>& references) {
    // Pre-order over the subtree with an explicit stack, children pushed in reverse to keep document order.
    std::vector<const OrderedSourceElement*> pending{&element};
    while (!pending.empty()) {
        const OrderedSourceElement& current = *pending.back();
        pending.pop_back();
        if (source_names_match_loosely(current.name, "TQGCollisionData")) {
            for (const OrderedSourceElement& scores : current.child_elements()) {
                if (!source_names_match_loosely(scores.name, "typeAttrScores"))
                    continue;
                for (const OrderedSourceElement& entry : scores.child_elements()) {
                    const auto attr = find_source_attribute_value(entry, "attr");
                    if (!attr || !source_names_match_loosely(*attr, "b_Open"))
                        continue;
                    const auto score_text = find_source_attribute_value(entry, "score");
                    const auto score = score_text ? source_document::parse_source_f64(*score_text) : std::nullopt;
                    if (score && *score == 0.0)
                        references.insert(AuthoredBinderTypeReference{
                            std::string(document_key), AuthoredBinderTypeRelation::GateOpenPassage, entry.name.str()});
                }
            }
        }
        const std::size_t first_child = pending.size();
        for (const OrderedSourceElement& child : current.child_elements())
            pending.push_back(&child);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first_child), pending.end());
    }
}

}  // namespace kelvane_game_assets::world_definitions::lower
