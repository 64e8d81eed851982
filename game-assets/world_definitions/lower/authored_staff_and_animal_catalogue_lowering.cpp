#include "game-assets/world_definitions/lower/authored_staff_and_animal_catalogue_lowering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "engine/log/log.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/bestiary_entry_links.hpp"
#include "game-assets/world_definitions/lower/catalogue_entry_lowering.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/economy_component_transactions.hpp"
#include "game-assets/world_definitions/lower/information_view_classes.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/named_binders_and_interaction_containers.hpp"
#include "game-assets/world_definitions/lower/object_selected_ui_broadcast_source_lowering.hpp"
#include "game-assets/world_definitions/lower/shared_source_searches.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using source_document::OrderedSourceElement;

// The candidate, then its indexed declared types, most derived first.
std::vector<SourceDefinition> lookup_chain(const SourceDefinition& candidate) {
    std::vector<SourceDefinition> chain = {candidate};
    const std::vector<std::string> types = collect_inherited_declared_types(candidate);
    for (auto type = types.rbegin(); type != types.rend(); ++type) {
        if (source_names_match_loosely(*type, candidate.key))
            continue;
        if (const auto found = find_source_document_by_path(*candidate.index, *type))
            chain.push_back(*found);
    }
    return chain;
}

struct Body {
    std::string_view actor_file;
    std::string_view key;
};

std::optional<Body> find_body(std::span<const SourceDefinition> chain) {
    for (const SourceDefinition& member : chain) {
        const OrderedSourceElement* binder =
            find_source_descendant_element_with_attribute(member.element(), "TQNamedBinder", "binderName", "mainObj");
        const OrderedSourceElement* actor =
            binder != nullptr ? find_source_descendant_element(*binder, "TQActorComponent") : nullptr;
        const auto file = actor != nullptr ? find_source_attribute_value(*actor, "actorfile") : std::nullopt;
        if (file && !kelvane_fpk::text::trim_white_space(*file).empty())
            return Body{*file, member.key};
    }
    return std::nullopt;
}

std::optional<std::string_view> find_head_scene(std::span<const SourceDefinition> chain, const ModelSceneTable& table) {
    for (const SourceDefinition& member : chain) {
        const OrderedSourceElement* binder =
            find_source_descendant_element_with_attribute(member.element(), "TQNamedBinder", "binderName", "headObj");
        const OrderedSourceElement* component =
            binder != nullptr ? find_scene_graph_component_element(*binder) : nullptr;
        if (component == nullptr)
            continue;
        static constexpr std::array<std::string_view, 2> kModel = {"modelfile", "actorfile"};
        const auto model = find_source_attribute_value(*component, kModel);
        if (!model)
            return std::nullopt;
        const auto scene = table.find(normalize_source_key(*model));
        if (scene == table.end())
            return std::nullopt;
        return std::string_view(scene->second);
    }
    return std::nullopt;
}

std::optional<StaffHeadAttachment> find_head_attachment(const SourceDefinition& candidate,
                                                        std::optional<std::string_view> head_scene) {
    for (const OrderedSourceElement* parent : collect_all_source_elements_across_types(candidate, "parentObj")) {
        const auto child = find_source_attribute_value(*parent, "child");
        if (!child || !source_names_match_loosely(*child, "headObj"))
            continue;
        const auto node = find_source_attribute_value(*parent, "attachnode");
        if (!head_scene || !node)
            return std::nullopt;
        return StaffHeadAttachment{std::string(kelvane_fpk::text::trim_white_space(*node)),
                                   stable_id_from_name(*head_scene)};
    }
    return std::nullopt;
}

std::optional<StaffLookVariant> read_variant(const SourceDefinition& candidate, const ModelSceneTable& table) {
    const std::vector<SourceDefinition> chain = lookup_chain(candidate);
    const auto body = find_body(chain);
    if (!body)
        return std::nullopt;
    const std::string actor_key = normalize_source_key(body->actor_file);
    const auto body_scene = table.find(actor_key);
    if (body_scene == table.end()) {
        engine::log::warn(kAuthoredStaffAndAnimalCatalogueLoweringTarget,
                          "staff look has no resolved body scene; leaving it out",
                          {{"variant", candidate.key}, {"actor", body->actor_file}});
        return std::nullopt;
    }
    StaffLookVariant variant;
    variant.head_attachment = find_head_attachment(candidate, find_head_scene(chain, table));
    variant.replacement_sets =
        collect_replacement_set_groups(collect_all_source_elements_across_types(candidate, "replacementSet"));
    variant.body_scene_id = stable_id_from_name(body_scene->second);
    variant.actor_file_id = stable_id_from_name(actor_key);
    variant.person_name_key_id = stable_id_from_name(normalize_source_key("personname:" + std::string(body->key)));
    return variant;
}

}  // namespace

StaffLookCandidates collect_staff_look_candidates(std::span<const SourceDefinition> set_definitions,
                                                  std::string_view staff_type_key) {
    StaffLookCandidates candidates;
    for (const SourceDefinition& definition : set_definitions) {
        if (definition.key == staff_type_key || !source_document_declares_type(definition, staff_type_key))
            continue;
        if (const auto abstract = find_source_attribute_value(definition.element(), "abstract")) {
            const std::string word = normalize_source_key(*abstract);
            if (word == "1" || word == "true")
                continue;
        }
        candidates.definitions.push_back(definition);
    }
    std::sort(candidates.definitions.begin(), candidates.definitions.end(),
              [](const SourceDefinition& a, const SourceDefinition& b) { return a.key < b.key; });
    return candidates;
}

std::optional<StaffLookVariant> next_staff_look_variant(StaffLookCandidates& candidates,
                                                        const ModelSceneTable& model_scene_table) {
    while (candidates.next < candidates.definitions.size())
        if (auto variant = read_variant(candidates.definitions[candidates.next++], model_scene_table))
            return variant;
    return std::nullopt;
}

}  // namespace kelvane_game_assets::world_definitions::lower

// ---- the staff family catalogue ----

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::StableId;

template <typename T>
using Read = tl::expected<T, WorldDefinitionLoweringError>;

WorldDefinitionLoweringError family_error(const SourceDefinition& family, std::string message) {
    return new_source_element_error_from_string(family.document(), family.element(), std::move(message));
}

bool is_blank(std::optional<std::string_view> text) {
    return !text || kelvane_fpk::text::trim_white_space(*text).empty();
}

// The main-object binder's first actor component and its "actorfile", when the definition is an actor definition.
std::optional<std::string_view> main_actor_file(const SourceDefinition& definition) {
    const OrderedSourceElement* binder =
        find_source_descendant_element_with_attribute(definition.element(), "TQNamedBinder", "binderName", "mainObj");
    const OrderedSourceElement* actor =
        binder != nullptr ? find_source_descendant_element(*binder, "TQActorComponent") : nullptr;
    const auto file = actor != nullptr ? find_source_attribute_value(*actor, "actorfile") : std::nullopt;
    if (is_blank(file))
        return std::nullopt;
    return file;
}

// The other definitions of the set that declare the key as a type, in key order (a prefix first).
std::vector<SourceDefinition> deriving_definitions(const SourceDefinition& base,
                                                   std::span<const SourceDefinition> set_definitions,
                                                   const DerivedDefinitionIndex* derived) {
    std::vector<SourceDefinition> found;
    const auto consider = [&](const SourceDefinition& candidate) {
        if (candidate.key != base.key && source_document_declares_type(candidate, base.key))
            found.push_back(candidate);
    };
    if (derived != nullptr) {
        for (const std::size_t position : derived->positions_deriving_from(base.key))
            consider(derived->candidates()[position]);
    } else {
        for (const SourceDefinition& candidate : set_definitions)
            consider(candidate);
    }
    std::sort(found.begin(), found.end(),
              [](const SourceDefinition& a, const SourceDefinition& b) { return a.key < b.key; });
    return found;
}

bool is_abstract_word(std::optional<std::string_view> text) {
    if (!text)
        return false;
    const std::string word = normalize_source_key(*text);
    return word == "1" || word == "true";
}

std::vector<StaffLook> looks_of_variants(std::span<const SourceDefinition> deriving, const ModelSceneTable& table) {
    StaffLookCandidates candidates;
    for (const SourceDefinition& definition : deriving)
        if (!is_abstract_word(find_source_attribute_value(definition.element(), "abstract")))
            candidates.definitions.push_back(definition);
    std::vector<StaffLook> looks;
    while (auto look = next_staff_look_variant(candidates, table))
        looks.push_back(std::move(*look));
    return looks;
}

struct StaffRole {
    StaffRoleKind kind;
    std::uint32_t job_bits;
};

// The role of a family key in normal key form; entertainer and dinorecovery families may carry a suffix.
std::optional<StaffRole> staff_role_of_family(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, StaffRole>, 6> kExact = {{
        {"keeper", {StaffRoleKind::Keeper, 0x47}},
        {"worker", {StaffRoleKind::Maintenance, 0x838}},
        {"educator", {StaffRoleKind::Educator, 0x80}},
        {"trainer", {StaffRoleKind::Trainer, 0x1000}},
        {"mc", {StaffRoleKind::Presenter, 0x1100}},
        {"paleontologist", {StaffRoleKind::Paleontologist, 0x400}},
    }};
    for (const auto& [name, role] : kExact)
        if (key == name)
            return role;
    if (key.starts_with("entertainer"))
        return StaffRole{StaffRoleKind::Entertainer, 0x100};
    if (key.starts_with("dinorecovery"))
        return StaffRole{StaffRoleKind::Recovery, 0x600};
    return std::nullopt;
}

// Authored metres as centimetres: times 100, to the nearest whole number, clamped to the i16 range.
std::int16_t icon_offset_centimetres(float metres) {
    const double centimetres = std::round(static_cast<double>(metres) * 100.0);
    if (std::isnan(centimetres))
        return 0;
    return static_cast<std::int16_t>(std::clamp(centimetres, -32768.0, 32767.0));
}

// The icon object's name unless it names the main object.
std::optional<std::string_view> icon_object_name_unless_main(std::optional<std::string_view> name) {
    if (!name || source_names_match_loosely(*name, "mainObj"))
        return std::nullopt;
    return name;
}

Read<std::optional<std::int32_t>> read_hire_cost_cents(const SourceDefinition& family, const SourceDefinition& model) {
    const OrderedSourceElement* economy = find_inherited_source_element(model, "FAEconomyComponent");
    if (economy == nullptr)
        economy = find_inherited_source_element(family, "FAEconomyComponent");
    const auto cost = economy != nullptr ? find_source_attribute_value(*economy, "cost") : std::nullopt;
    if (!cost)
        return std::nullopt;
    const auto dollars = source_document::parse_source_f64(*cost);
    if (!dollars)
        return tl::unexpected(family_error(family, "invalid authored staff hire cost"));
    return dollars_to_stored_cents(*dollars, family.document(), family.element());
}

Read<std::int32_t> read_monthly_salary_cents(const SourceDefinition& family, const SourceDefinition& model) {
    const OrderedSourceElement* salary =
        find_source_descendant_element_with_attribute(model.element(), "FATransaction", "name", "salary");
    if (salary == nullptr)
        salary = find_source_descendant_element_with_attribute(family.element(), "FATransaction", "name", "salary");
    if (salary == nullptr)
        return 0;
    std::int32_t cents = 0;
    if (const auto cost = find_source_attribute_value(*salary, "cost")) {
        const auto dollars = source_document::parse_source_f64(*cost);
        if (!dollars)
            return tl::unexpected(family_error(family, "invalid authored monthly staff salary"));
        const auto stored = dollars_to_stored_cents(*dollars, family.document(), family.element());
        if (!stored)
            return stored;
        cents = *stored;
    }
    const auto period = find_source_attribute_value(*salary, "period");
    if (period && !source_names_match_loosely(*period, "monthly"))
        return tl::unexpected(family_error(family, "authored staff salary does not use the supported monthly cadence"));
    return cents;
}

// A required "f32" field labelled for the family's messages.
Read<float> parse_family_f32(const SourceDefinition& family, std::string_view text, std::string_view label) {
    return parse_typed_field_f32(text, family.document(), family.element(), label);
}

Read<float> read_icon_scale(const SourceDefinition& family) {
    const auto text = find_source_attribute_across_types(family, "FAPlacementData", "icon3Dscale");
    if (!text)
        return 1.0F;
    const auto scale = parse_family_f32(family, *text, "staff catalogue preview scale");
    if (!scale)
        return scale;
    if (!std::isfinite(*scale) || !(*scale > 0.0F))
        return tl::unexpected(family_error(family, "staff catalogue preview scale must be positive and finite"));
    return *scale;
}

Read<std::array<std::int16_t, 3>> read_icon_offset(const SourceDefinition& family) {
    const auto text = find_source_attribute_across_types(family, "FAPlacementData", "icon3Doffset");
    if (!text)
        return std::array<std::int16_t, 3>{};
    const auto metres = parse_source_f32_triplet(*text);
    if (!metres)
        return tl::unexpected(metres.error());
    return std::array<std::int16_t, 3>{icon_offset_centimetres((*metres)[0]), icon_offset_centimetres((*metres)[1]),
                                       icon_offset_centimetres((*metres)[2])};
}

// A coordinate of a virtual node: the default when absent, else a finite number.
Read<float> read_staff_virtual_node_coordinate(const SourceDefinition& family, std::optional<std::string_view> text,
                                               float default_value) {
    if (!text)
        return default_value;
    const auto value = source_document::parse_source_f32(*text);
    if (!value || !std::isfinite(*value))
        return tl::unexpected(family_error(family, "invalid staff virtual node coordinate"));
    return *value;
}

Read<StaffVirtualNode> read_staff_virtual_node(const SourceDefinition& family, const OrderedSourceElement& node) {
    static constexpr std::array<std::string_view, 4> kCoordinates = {"x", "y", "z", "yaw"};
    const auto unmapped = [&] {
        return family_error(family, fmt::format("staff virtual node {} has unmapped policy", node.name.view()));
    };
    if (node.child_elements().begin() != node.child_elements().end())
        return tl::unexpected(unmapped());
    std::array<std::optional<std::string_view>, 4> texts;
    for (const source_document::SourceAttribute& attribute : node.attributes) {
        const auto* coordinate = std::find(kCoordinates.begin(), kCoordinates.end(), attribute.name.view());
        if (coordinate == kCoordinates.end())
            return tl::unexpected(unmapped());
        auto& text = texts[static_cast<std::size_t>(coordinate - kCoordinates.begin())];
        if (!text)
            text = attribute.value.view();
    }
    std::array<float, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = read_staff_virtual_node_coordinate(family, texts[i], 0.0F);
        if (!value)
            return tl::unexpected(value.error());
        values[i] = *value;
    }
    StaffVirtualNode virtual_node;
    std::string name(kelvane_fpk::text::trim_white_space(node.name.view()));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    virtual_node.node_id = stable_id_from_name(name);
    virtual_node.position = {values[0], values[2], -values[1]};
    virtual_node.yaw = values[3] * 0.017453292F;
    return virtual_node;
}

// The help text and the catalogue image of the placement button.
std::pair<StableId, StableId> placement_button_ids(const OrderedSourceElement& button) {
    std::pair<StableId, StableId> ids{};
    if (const OrderedSourceElement* help = find_source_descendant_element(button, "UIHelpInfo"))
        if (const auto text = find_source_attribute_value(*help, "ids"))
            ids.first = stable_id_from_source_key(*text);
    if (const OrderedSourceElement* image = find_source_descendant_element(button, "default"))
        if (const auto text = find_source_attribute_value(*image, "image"))
            ids.second = stable_id_from_source_key(*text);
    return ids;
}

}  // namespace

WorldDefinitionLoweringError new_missing_staff_radius_error(const source_document::OrderedSourceDocument& document,
                                                            const OrderedSourceElement& element) {
    return new_source_element_error(document, element, "authored staff family has no TQGCollisionTester radius");
}

tl::expected<std::optional<StaffGroundBehavior>, WorldDefinitionLoweringError> read_staff_ground_behavior(
    const SourceDefinition& family) {
    static constexpr std::array<std::string_view, 1> kLoopFlag = {"loopFlag"};
    const auto switch_sets = collect_source_elements_across_types(family, "TQBehLocoSwitchSet");
    if (switch_sets.empty())
        return std::nullopt;
    const OrderedSourceElement& switch_set = *switch_sets.front();
    const OrderedSourceElement* table = find_source_descendant_element(switch_set, "behaviorTable");
    const OrderedSourceElement* ground = table != nullptr ? find_source_descendant_element(*table, "ground") : nullptr;
    if (ground == nullptr)
        return tl::unexpected(family_error(family, "authored staff locomotion switch has no ground behavior"));
    const auto behavior_set = find_source_attribute_value(*ground, "behSet");
    if (is_blank(behavior_set))
        return tl::unexpected(family_error(family, "authored staff ground behavior has no behSet"));
    const auto loops = read_child_field_bool(switch_set, kLoopFlag, false);
    if (!loops)
        return tl::unexpected(loops.error());
    return StaffGroundBehavior{std::string(*behavior_set), *loops};
}

tl::expected<std::vector<StaffVirtualNode>, WorldDefinitionLoweringError> read_staff_virtual_nodes(
    const SourceDefinition& family) {
    std::vector<StaffVirtualNode> nodes;
    const OrderedSourceElement* container = find_inherited_source_element(family, "virtualNodes");
    if (container == nullptr)
        return nodes;
    for (const OrderedSourceElement& child : container->child_elements()) {
        auto node = read_staff_virtual_node(family, child);
        if (!node)
            return tl::unexpected(std::move(node.error()));
        nodes.push_back(*node);
    }
    return nodes;
}

tl::expected<StableId, WorldDefinitionLoweringError> resolve_staff_icon_object_scene(
    const SourceDefinition& model_definition, std::span<const SourceDefinition> set_definitions,
    const SourceDefinition& family, const ModelSceneTable& model_scene_table, std::string_view icon_object_name,
    const DerivedDefinitionIndex* derived) {
    const auto component_of = [&](const SourceDefinition& definition) -> const OrderedSourceElement* {
        const OrderedSourceElement* binder = find_source_descendant_element_with_attribute(
            definition.element(), "TQNamedBinder", "binderName", icon_object_name);
        return binder != nullptr ? find_scene_graph_component_element(*binder) : nullptr;
    };
    const OrderedSourceElement* component = component_of(model_definition);
    if (component == nullptr)
        for (const SourceDefinition& candidate : deriving_definitions(model_definition, set_definitions, derived))
            if ((component = component_of(candidate)) != nullptr)
                break;
    if (component == nullptr)
        return tl::unexpected(
            family_error(family, fmt::format("staff iconObj {} has no presentation", icon_object_name)));
    static constexpr std::array<std::string_view, 2> kModel = {"modelfile", "actorfile"};
    const auto model = find_source_attribute_value(*component, kModel);
    if (!model)
        return tl::unexpected(family_error(family, "presentation lookup requires a model reference"));
    const auto scene = model_scene_table.find(normalize_source_key(*model));
    if (scene == model_scene_table.end())
        return tl::unexpected(
            family_error(family, fmt::format("staff iconObj model {} has no resolved scene", *model)));
    return stable_id_from_name(scene->second);
}

std::vector<StaffLook> lower_staff_looks(const SourceDefinition& family,
                                         std::span<const SourceDefinition> set_definitions,
                                         const ModelSceneTable& model_scene_table,
                                         const DerivedDefinitionIndex* derived) {
    return looks_of_variants(deriving_definitions(family, set_definitions, derived), model_scene_table);
}

tl::expected<void, WorldDefinitionLoweringError> lower_staff_family_catalogue(
    const SourceDefinition& family, std::span<const SourceDefinition> set_definitions,
    const ModelSceneTable& model_scene_table, LoweredDefinitionFragment& fragment,
    const DerivedDefinitionIndex* derived) {
    const OrderedSourceElement* button = find_inherited_source_element(family, "UIToggleButton");
    if (button == nullptr ||
        find_inherited_source_element_with_attribute(family, "event", "msg", "FA_SETPLACEMENTOBJECT") == nullptr)
        return {};

    // One search of the deriving definitions serves the model definition and the looks.
    const std::vector<SourceDefinition> deriving = deriving_definitions(family, set_definitions, derived);
    std::optional<SourceDefinition> model;
    if (main_actor_file(family))
        model = family;
    else
        for (const SourceDefinition& candidate : deriving)
            if (main_actor_file(candidate)) {
                model = candidate;
                break;
            }
    if (!model)
        return {};
    // The model definition always has its actor; the search above made sure.
    const std::string_view actor_file = *main_actor_file(*model);
    const auto actor_scene = model_scene_table.find(normalize_source_key(actor_file));
    if (actor_scene == model_scene_table.end())
        return tl::unexpected(
            family_error(family, fmt::format("authored staff actor {} has no resolved model scene", actor_file)));

    ObjectDefinition object;
    std::tie(object.help_id, object.icon_id) = placement_button_ids(*button);
    const auto hire_cost = read_hire_cost_cents(family, *model);
    if (!hire_cost)
        return tl::unexpected(hire_cost.error());
    object.price_cents = hire_cost->value_or(0);

    StaffDefinition staff;
    const auto salary = read_monthly_salary_cents(family, *model);
    if (!salary)
        return tl::unexpected(salary.error());
    staff.wage_cents_per_month = *salary;
    const std::string family_key = normalize_source_key(family.key);
    const auto role = staff_role_of_family(family_key);
    if (!role)
        return tl::unexpected(family_error(
            family, fmt::format("authored hireable staff role {} has no canonical StaffRoleKind", family_key)));
    staff.staff_kind = role->kind;
    staff.permitted_job_bits = role->job_bits;

    staff.move_speed_mps = 1.4F;
    if (const OrderedSourceElement* slow = find_inherited_source_element(*model, "slow"))
        if (const auto text = find_source_attribute_value(*slow, "minAnimSpeed")) {
            const auto speed = parse_family_f32(family, *text, "staff minimum movement speed");
            if (!speed)
                return tl::unexpected(speed.error());
            staff.move_speed_mps = *speed;
        }
    const auto radius_text = find_source_attribute_across_types(family, "TQGCollisionTester", "radius");
    if (!radius_text)
        return tl::unexpected(new_missing_staff_radius_error(family.document(), family.element()));
    const auto radius = parse_family_f32(family, *radius_text, "staff navigation radius");
    if (!radius)
        return tl::unexpected(radius.error());
    staff.navigation_radius_m = *radius;

    object.id = stable_id_from_source_key(family.key);
    auto ground = read_staff_ground_behavior(family);
    if (!ground)
        return tl::unexpected(std::move(ground.error()));
    if (*ground) {
        staff.ground_behavior_set = std::move((*ground)->behavior_set);
        staff.ground_behavior_loops = (*ground)->loops;
    }
    const auto icon_offset = read_icon_offset(family);
    if (!icon_offset)
        return tl::unexpected(icon_offset.error());
    object.icon_offset_cm = *icon_offset;
    const auto icon_scale = read_icon_scale(family);
    if (!icon_scale)
        return tl::unexpected(icon_scale.error());
    object.icon_scale = *icon_scale;
    if (const auto icon_object =
            icon_object_name_unless_main(find_source_attribute_across_types(family, "FAPlacementData", "iconObj"))) {
        const auto scene =
            resolve_staff_icon_object_scene(*model, set_definitions, family, model_scene_table, *icon_object, derived);
        if (!scene)
            return tl::unexpected(scene.error());
        object.icon_object_scene_id = *scene;
    }

    auto binders = lower_named_binders(family);
    if (!binders)
        return tl::unexpected(std::move(binders.error()));
    object.named_binders = std::move(binders->named_binders);
    object.main_splash_scale = binders->main_splash_scale;
    object.names = definition_name_and_primary_types(family);
    object.type_ids = collect_definition_type_id_set(family);
    object.selected_ui_broadcasts = lower_selected_ui_broadcast_events(family);
    object.detach_actions = read_detach_destinations(family);
    object.has_tricks = !collect_source_elements_across_types(family, "FAAITrickComponent").empty();
    const auto view_class = resolve_information_view_class_name(family);
    if (!view_class)
        return tl::unexpected(view_class.error());
    object.information_view_class_id = *view_class;
    const auto bestiary = lower_bestiary_entry_link(family);
    if (!bestiary)
        return tl::unexpected(bestiary.error());
    object.bestiary_entry_id = *bestiary;
    object.scene_id = stable_id_from_name(actor_scene->second);
    auto slots = lower_object_binders_and_containers(family);
    if (!slots)
        return tl::unexpected(std::move(slots.error()));
    object.interaction_slots = std::move(*slots);
    auto transactions = lower_economy_component_transactions(family);
    if (!transactions)
        return tl::unexpected(std::move(transactions.error()));
    object.transactions = std::move(*transactions);
    object.object_kind = static_cast<std::uint8_t>(ObjectKind::Staff);
    object.ground_fit = true;
    object.placement_class = ObjectPlacementClass::Other;
    const StableId help_id = object.help_id;
    const StableId icon_id = object.icon_id;
    fragment.objects.push_back(std::move(object));

    staff.id = stable_id_from_source_key(family.key);
    staff.secondary_id = staff.id;
    staff.name_pool_id = stable_id_from_source_key(fmt::format("personname:{}_Adult_M", family.key));
    staff.primary_actor_id = stable_id_from_source_key(actor_file);
    staff.looks = looks_of_variants(deriving, model_scene_table);
    auto nodes = read_staff_virtual_nodes(family);
    if (!nodes)
        return tl::unexpected(std::move(nodes.error()));
    staff.virtual_nodes = std::move(*nodes);
    fragment.staff.push_back(std::move(staff));

    lower_object_catalogue_entry(family, static_cast<std::uint8_t>(ObjectKind::Staff), help_id, icon_id, fragment);
    CatalogueEntry& entry = fragment.catalogue.back();
    entry.category = CatalogueCategory::Staff;
    entry.entry_kind = 8;
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
