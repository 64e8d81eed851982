#include "game-assets/world_definitions/lower/authored_gate_policy_lowering.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/binder_scene_ids.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;

namespace {

using Elements = std::vector<const OrderedSourceElement*>;

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

// "pollFreq" seconds of the first gate element carrying it, in nanoseconds.
tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_poll_interval_ns(const SourceDefinition& definition,
                                                                                const Elements& gates) {
    std::optional<std::string_view> text;
    for (const OrderedSourceElement* gate : gates)
        if ((text = find_source_attribute_value(*gate, "pollFreq")))
            break;
    if (!text || text->empty())
        return tl::unexpected(definition_error(definition, "authored gate lacks pollFreq"));
    const auto seconds = parse_typed_field_f64(*text, definition.document(), definition.element(), "pollFreq");
    if (!seconds)
        return tl::unexpected(seconds.error());
    return seconds_to_stored_duration_nanos(*seconds, definition.document(), definition.element());
}

// The mover categories of an entity type, from the types its definition declares.
std::uint16_t traversal_categories(const SourceDefinition& type) {
    constexpr std::pair<std::string_view, std::uint16_t> kCategories[] = {
        {"guest", fence_traversal_blocking::kGuest},
        {"staff", fence_traversal_blocking::kStaff},
        {"animal", fence_traversal_blocking::kAnimal},
        {"vehicle", fence_traversal_blocking::kVehicle},
    };
    std::uint16_t categories = 0;
    for (const auto& [word, bit] : kCategories)
        if (source_document_declares_type(type, word))
            categories |= bit;
    return categories;
}

// The entity types with a zero "b_Open" score, in id order; absent when no "b_Open" score was authored. The first
// score of a type wins; a positive one keeps the type out.
tl::expected<std::optional<std::vector<GateOpenTraversal>>, WorldDefinitionLoweringError> read_open_traversals(
    const SourceDefinition& definition) {
    std::map<StableId, std::optional<GateOpenTraversal>> traversals;
    bool any_open_score = false;
    for (const OrderedSourceElement* collision : collect_source_elements_across_types(definition, "TQGCollisionData")) {
        const OrderedSourceElement* scores = find_source_descendant_element(*collision, "typeAttrScores");
        if (!scores)
            continue;
        for (const OrderedSourceElement& child : scores->child_elements()) {
            const auto attr = find_source_attribute_value(child, "attr");
            if (!attr || !source_names_match_loosely(*attr, "b_Open"))
                continue;
            const StableId id = stable_id_from_source_key(child.name);
            any_open_score = true;
            if (traversals.contains(id))
                continue;
            const auto score_text = find_source_attribute_value(child, "score");
            if (!score_text)
                return tl::unexpected(definition_error(definition, "gate collision lacks score"));
            const auto score =
                parse_typed_field_f64(*score_text, definition.document(), definition.element(), "gate collision score");
            if (!score)
                return tl::unexpected(score.error());
            if (!std::isfinite(*score) || *score < 0.0)
                return tl::unexpected(definition_error(definition, "invalid authored gate collision score"));
            if (*score != 0.0) {
                traversals.emplace(id, std::nullopt);
                continue;
            }
            const auto type = find_source_document_by_path(*definition.index, child.name);
            if (!type)
                return tl::unexpected(definition_error(definition, "gate collision type has no authored ancestry"));
            traversals.emplace(id, GateOpenTraversal{id, traversal_categories(*type)});
        }
    }
    if (!any_open_score)
        return std::nullopt;
    std::vector<GateOpenTraversal> open;
    for (const auto& [id, traversal] : traversals)
        if (traversal)
            open.push_back(*traversal);
    return open;
}

// The actor file of the binder the gate moves, from the definition's own element.
StableId phys_obj_actor_id(const SourceDefinition& definition, std::string_view phys_obj) {
    const OrderedSourceElement* binder =
        find_source_descendant_element_with_attribute(definition.element(), "TQNamedBinder", "binderName", phys_obj);
    if (!binder)
        return {};
    const OrderedSourceElement* component = find_binder_model_component(*binder);
    if (!component)
        return {};
    const auto actor = find_source_attribute_value(*component, "actorfile");
    if (!actor || kelvane_fpk::text::trim_white_space(*actor).empty())
        return {};
    return stable_id_from_source_key(*actor);
}

}  // namespace

tl::expected<GatePolicy, WorldDefinitionLoweringError> lower_gate_policy(const SourceDefinition& definition,
                                                                         const ModelSceneTable& model_scene_table) {
    const Elements gates = collect_source_elements_across_types(definition, "FAGate");
    if (gates.empty())
        return GatePolicy{};
    const auto& document = definition.document();
    const auto& element = definition.element();

    GatePolicy policy;
    const auto open_distance = read_authored_gate_distance_cm(gates, definition, document, element, "openDistance");
    if (!open_distance)
        return tl::unexpected(open_distance.error());
    policy.open_distance_cm = *open_distance;
    const auto close_distance = read_authored_gate_distance_cm(gates, definition, document, element, "closeDistance");
    if (!close_distance)
        return tl::unexpected(close_distance.error());
    policy.close_distance_cm = *close_distance;
    const auto poll_interval = read_poll_interval_ns(definition, gates);
    if (!poll_interval)
        return tl::unexpected(poll_interval.error());
    policy.poll_interval_ns = *poll_interval;
    if (policy.open_distance_cm < 1 || policy.open_distance_cm > policy.close_distance_cm ||
        policy.poll_interval_ns == 0)
        return tl::unexpected(definition_error(definition, "invalid authored gate distances or poll interval"));

    auto open_traversals = read_open_traversals(definition);
    if (!open_traversals)
        return tl::unexpected(open_traversals.error());

    const auto phys_obj = read_authored_gate_text(gates, document, element, "physObj");
    if (!phys_obj)
        return tl::unexpected(phys_obj.error());
    const auto open_anim = read_authored_gate_text(gates, document, element, "openAnim");
    if (!open_anim)
        return tl::unexpected(open_anim.error());
    policy.open_anim = std::string(*open_anim);
    const auto close_anim = read_authored_gate_text(gates, document, element, "closeAnim");
    if (!close_anim)
        return tl::unexpected(close_anim.error());
    policy.close_anim = std::string(*close_anim);
    const auto open_for = read_authored_gate_text(gates, document, element, "openForEntityType");
    if (!open_for)
        return tl::unexpected(open_for.error());
    policy.open_for_entity_type_id = stable_id_from_source_key(*open_for);

    policy.open_traversals = std::move(*open_traversals);
    policy.phys_obj_scene_id = resolve_binder_scene_id(definition, model_scene_table, *phys_obj);
    policy.phys_obj_actor_id = phys_obj_actor_id(definition, *phys_obj);
    return policy;
}

}  // namespace kelvane_game_assets::world_definitions::lower
