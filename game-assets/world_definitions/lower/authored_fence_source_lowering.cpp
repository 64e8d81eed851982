#include "game-assets/world_definitions/lower/authored_fence_source_lowering.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/authored_gate_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/binder_scene_ids.hpp"
#include "game-assets/world_definitions/lower/definition_numeric_attribute_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/economy_component_transactions.hpp"
#include "game-assets/world_definitions/lower/fence_catalogue_entry.hpp"
#include "game-assets/world_definitions/lower/fence_traversal_blocking_flags.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;

namespace {

constexpr std::uint8_t kFenceObjectKind = 9;
constexpr std::uint8_t kGateObjectKind = 10;
constexpr std::uint16_t kFenceEdgeLengthCm = 300;
constexpr std::string_view kPlacementMessage = "FA_SETPLACEMENTFENCE";

bool is_blank(std::string_view text) {
    return kelvane_fpk::text::trim_white_space(text).empty();
}

// A concrete typed binder declaring "fence"; "abstract" counts only as "1" or "true".
bool is_concrete_typed_binder_fence(const SourceDefinition& definition) {
    if (!source_names_match_loosely(definition.element().name, "TQTypedBinder") ||
        !source_document_declares_type(definition, "fence"))
        return false;
    if (const auto abstract = find_source_attribute_value(definition.element(), "abstract")) {
        const std::string word = normalize_source_key(*abstract);
        if (word == "1" || word == "true")
            return false;
    }
    return true;
}

// The "string" of the button's first placement event, when the button has one.
std::optional<std::string_view> placement_string(const OrderedSourceElement& button) {
    const OrderedSourceElement* event =
        find_source_descendant_element_with_attribute(button, "event", "msg", kPlacementMessage);
    if (!event)
        return std::nullopt;
    return find_source_attribute_value(*event, "string");
}

// A document without a buildable fence of its own offers the fence its own button names.
void lower_button_only_fence(const SourceDefinition& definition, LoweredDefinitionFragment& fragment) {
    const OrderedSourceElement* button = find_source_descendant_element(definition.element(), "UIToggleButton");
    if (!button)
        return;
    const auto named = placement_string(*button);
    if (!named || is_blank(*named) || source_names_match_loosely(*named, definition.key))
        return;
    lower_fence_catalogue_entry(definition, *button, stable_id_from_source_key(*named), fragment);
}

StableId gate_fence_id(const SourceDefinition& definition) {
    const OrderedSourceElement* fence = find_inherited_source_element(definition, "FAFence");
    if (!fence)
        return {};
    const auto gate = find_source_attribute_value(*fence, "gate");
    if (!gate || is_blank(*gate))
        return {};
    return stable_id_from_source_key(find_source_definition_key_loosely(definition, *gate).value_or(*gate));
}

// The button that places this very fence.
const OrderedSourceElement* find_placement_button(const SourceDefinition& definition) {
    for (const OrderedSourceElement* button : collect_all_source_elements_across_types(definition, "UIToggleButton")) {
        const auto named = placement_string(*button);
        if (named && source_names_match_loosely(*named, definition.key))
            return button;
    }
    return nullptr;
}

StableId button_descendant_id(const OrderedSourceElement* button, std::string_view element_name,
                              std::string_view attribute_name) {
    if (!button)
        return {};
    const OrderedSourceElement* element = find_source_descendant_element(*button, element_name);
    if (!element)
        return {};
    const auto value = find_source_attribute_value(*element, attribute_name);
    return value ? stable_id_from_source_key(*value) : StableId{};
}

tl::expected<std::int32_t, WorldDefinitionLoweringError> read_fence_price_cents(const SourceDefinition& definition) {
    const OrderedSourceElement* economy = find_inherited_source_element(definition, "FAEconomyComponent");
    if (!economy)
        return 0;
    const auto cost = find_source_attribute_value(*economy, "cost");
    if (!cost)
        return 0;
    return parse_fence_cost_cents(definition.document(), definition.element(), *cost);
}

tl::expected<std::array<float, 3>, WorldDefinitionLoweringError> read_fitting_point(
    const SourceDefinition& definition, const OrderedSourceElement& location) {
    std::array<float, 3> point{};
    constexpr std::array<std::string_view, 3> kAxes = {"x", "y", "z"};
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
        const auto text = find_source_attribute_value(location, kAxes[axis]);
        if (!text)
            continue;
        const auto value = source_document::parse_source_f32(*text);
        if (!value || !std::isfinite(*value))
            return tl::unexpected(
                new_source_element_error(definition.document(), definition.element(), "invalid fence fitting point"));
        point[axis] = *value;
    }
    return point;
}

// The object record of the fence or gate.
tl::expected<ObjectDefinition, WorldDefinitionLoweringError> lower_fence_object(const SourceDefinition& definition,
                                                                                const StableId& fence_id, bool is_gate,
                                                                                const StableId& help_id,
                                                                                const StableId& icon_id,
                                                                                std::int32_t price_cents) {
    ObjectDefinition object;
    object.id = fence_id;
    object.names = definition_name_and_primary_types(definition);
    object.type_ids = collect_definition_type_id_set(definition);
    object.has_tricks = !collect_source_elements_across_types(definition, "FAAITrickComponent").empty();
    auto transactions = lower_economy_component_transactions(definition);
    if (!transactions)
        return tl::unexpected(std::move(transactions.error()));
    object.transactions = std::move(*transactions);
    object.help_id = help_id;
    object.icon_id = icon_id;
    object.price_cents = price_cents;
    object.object_kind = is_gate ? kGateObjectKind : kFenceObjectKind;
    return object;
}

}  // namespace

tl::expected<std::vector<FenceFittingPoints>, WorldDefinitionLoweringError> lower_fence_fitting_points(
    const SourceDefinition& definition) {
    const std::vector<const OrderedSourceElement*> binders =
        collect_all_source_elements_across_types(definition, "TQNamedBinder");
    std::vector<FenceFittingPoints> fitting;
    for (auto binder = binders.rbegin(); binder != binders.rend(); ++binder) {
        const auto name = find_source_attribute_value(**binder, "binderName");
        const OrderedSourceElement* segment = find_source_descendant_element(**binder, "FAFenceSegmentInfo");
        const OrderedSourceElement* locations =
            segment ? find_source_descendant_element(*segment, "segmentLocs") : nullptr;
        if (!name || !locations)
            continue;
        const StableId binder_id = stable_id_from_source_key(*name);
        auto entry = std::find_if(fitting.begin(), fitting.end(),
                                  [&](const FenceFittingPoints& points) { return points.binder_id == binder_id; });
        if (entry == fitting.end())
            entry = fitting.insert(fitting.end(), FenceFittingPoints{binder_id, {}});
        for (const OrderedSourceElement& location : locations->child_elements()) {
            if (source_names_match_loosely(location.name, "clear")) {
                entry->points.clear();
                continue;
            }
            const auto point = read_fitting_point(definition, location);
            if (!point)
                return tl::unexpected(point.error());
            entry->points.push_back(*point);
        }
    }
    return fitting;
}

tl::expected<void, WorldDefinitionLoweringError> lower_fence_definition(const SourceDefinition& definition,
                                                                        const ModelSceneTable& model_scene_table,
                                                                        LoweredDefinitionFragment& fragment) {
    if (!is_concrete_typed_binder_fence(definition))
        return {};
    const StableId fence90 = resolve_binder_scene_id(definition, model_scene_table, "fence90");
    if (fence90 == StableId{}) {
        lower_button_only_fence(definition, fragment);
        return {};
    }

    FenceDefinition fence;
    fence.gate_fence_id = gate_fence_id(definition);
    auto gate_policy = lower_gate_policy(definition, model_scene_table);
    if (!gate_policy)
        return tl::unexpected(std::move(gate_policy.error()));
    fence.gate_policy = std::move(*gate_policy);
    fence.id = stable_id_from_source_key(definition.key);
    fence.canonical_fence = fence.id;
    const bool is_gate = source_document_declares_type(definition, "gate");

    const OrderedSourceElement* button = find_placement_button(definition);
    const StableId icon_id = button_descendant_id(button, "default", "image");
    const StableId help_id = button_descendant_id(button, "UIHelpInfo", "ids");
    const auto price_cents = read_fence_price_cents(definition);
    if (!price_cents)
        return tl::unexpected(price_cents.error());

    auto fitting_points = lower_fence_fitting_points(definition);
    if (!fitting_points)
        return tl::unexpected(std::move(fitting_points.error()));
    fence.fitting_points = std::move(*fitting_points);
    constexpr std::array<std::string_view, 2> kStrength = {"f_FenceStrength", "fenceStrength"};
    const auto strength = read_typed_field_u16_or(definition, kStrength, 0);
    if (!strength)
        return tl::unexpected(strength.error());
    fence.strength = *strength;
    const auto blocking = lower_fence_traversal_blocking_flags(definition);
    if (!blocking)
        return tl::unexpected(blocking.error());
    fence.blocking_flags = *blocking;

    fence.start_post_scene_id = resolve_binder_scene_id(definition, model_scene_table, "start_post");
    fence.fence45_scene_id = resolve_binder_scene_id(definition, model_scene_table, "fence45");
    fence.fence90_curve90_scene_id = resolve_binder_scene_id(definition, model_scene_table, "fence90curve90");
    fence.fence45_curve90_scene_id = resolve_binder_scene_id(definition, model_scene_table, "fence45curve90");
    fence.fence90_curve135_scene_id = resolve_binder_scene_id(definition, model_scene_table, "fence90curve135");
    fence.fence45_curve135_scene_id = resolve_binder_scene_id(definition, model_scene_table, "fence45curve135");
    fence.fence90_scene_id = fence90;
    fence.edge_length_cm = kFenceEdgeLengthCm;
    const StableId fence_id = fence.id;
    fragment.fences.push_back(std::move(fence));

    auto object = lower_fence_object(definition, fence_id, is_gate, help_id, icon_id, *price_cents);
    if (!object)
        return tl::unexpected(std::move(object.error()));
    fragment.objects.push_back(std::move(*object));

    if (button)
        lower_fence_catalogue_entry(definition, *button, fence_id, fragment);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
