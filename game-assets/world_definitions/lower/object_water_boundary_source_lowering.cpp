#include "game-assets/world_definitions/lower/object_water_boundary_source_lowering.hpp"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;
using Scores = std::array<std::optional<float>, 4>;

// The first view data that gives a score wins it.
tl::expected<void, WorldDefinitionLoweringError> read_view_data(const OrderedSourceElement& data,
                                                                std::map<DefinitionId, Scores>& scores) {
    constexpr std::array<std::string_view, 4> kScores = {"viewScore", "tourScore", "donateScore", "entScore"};
    const auto name = find_source_attribute_value(data, "name");
    if (!name)
        return tl::unexpected(new_world_definition_document_error("FAAIViewData has no name"));
    Scores& entry = scores[kelvane_game_data::stable_id::stable_id_from_source_key(*name)];
    for (std::size_t i = 0; i < kScores.size(); ++i) {
        if (entry[i] || !find_source_attribute_value(data, kScores[i]))
            continue;
        const auto score = read_required_child_field_f32(data, single_name(kScores[i]));
        if (!score)
            return tl::unexpected(score.error());
        if (!std::isfinite(*score))
            return tl::unexpected(new_world_definition_document_error("FAAIViewData has nonfinite score"));
        entry[i] = *score;
    }
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> apply_view_scores(const SourceDefinition& definition,
                                                                   ObjectDefinition& object) {
    std::map<DefinitionId, Scores> scores;
    for (const OrderedSourceElement* component : collect_source_elements_across_types(definition, "FAAIViewComponent"))
        for (const OrderedSourceElement& table : component->child_elements()) {
            if (table.name.view() != "viewDataTable")
                continue;
            for (const OrderedSourceElement& data : table.child_elements())
                if (data.name.view() == "FAAIViewData")
                    if (auto read = read_view_data(data, scores); !read)
                        return read;
        }
    object.view_scores.clear();
    for (const auto& [subject, entry] : scores)
        object.view_scores.push_back(ObjectViewScore{subject, entry[0].value_or(0.0F), entry[1].value_or(0.0F),
                                                     entry[2].value_or(0.0F), entry[3].value_or(0.0F)});
    return {};
}

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

tl::expected<void, WorldDefinitionLoweringError> apply_water_boundary(const SourceDefinition& definition,
                                                                      ObjectDefinition& object) {
    const auto value = find_source_attribute_across_types(definition, "TQGCollisionData", "isWaterBoundary");
    if (!value)
        return {};
    const std::string word = ascii_lower(kelvane_fpk::text::trim_white_space(*value));
    if (word == "1" || word == "yes" || word == "true") {
        object.declared_properties |= kObjectWaterBoundaryProperty;
    } else if (word == "0" || word == "no" || word == "false") {
        object.declared_properties &= static_cast<std::uint16_t>(~kObjectWaterBoundaryProperty);
    } else {
        return tl::unexpected(
            new_source_element_error(definition.document(), definition.element(), "invalid isWaterBoundary value"));
    }
    return {};
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> apply_object_view_scores_and_water_boundary(
    const SourceDefinition& definition, ObjectDefinition& object) {
    if (auto applied = apply_view_scores(definition, object); !applied)
        return applied;
    return apply_water_boundary(definition, object);
}

}  // namespace kelvane_game_assets::world_definitions::lower
