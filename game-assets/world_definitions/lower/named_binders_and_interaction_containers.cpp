#include "game-assets/world_definitions/lower/named_binders_and_interaction_containers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

enum class NoCaustics : std::uint8_t { Unset, False, True };

struct NamedBinderAccumulator {
    std::optional<float> splash_scale;
    bool has_decal = false;
    NoCaustics no_caustics = NoCaustics::Unset;
};

bool is_decal_component(const OrderedSourceElement& element) {
    return source_names_match_loosely(element.name, "TQDecalComponent") ||
           source_names_match_loosely(element.name, "TQTerrainDecalComponent");
}

bool element_has_decal_component(const OrderedSourceElement& element) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (source_names_match_loosely(child.name, "TQNamedBinder"))
            continue;
        if (is_decal_component(child) || element_has_decal_component(child))
            return true;
    }
    return false;
}

tl::expected<void, WorldDefinitionLoweringError> scan_named_binder_content(const OrderedSourceElement& element,
                                                                           const SourceDefinition& definition,
                                                                           NamedBinderAccumulator& accumulator) {
    static constexpr std::array<std::string_view, 1> kNoCaustics = {"noCaustics"};
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (source_names_match_loosely(child.name, "TQNamedBinder"))
            continue;
        if (source_names_match_loosely(child.name, "TQSharedPhysVars")) {
            if (accumulator.no_caustics == NoCaustics::Unset && find_source_attribute_value(child, kNoCaustics)) {
                const auto no_caustics = read_child_field_bool(child, kNoCaustics, false);
                if (!no_caustics)
                    return tl::unexpected(no_caustics.error());
                accumulator.no_caustics = *no_caustics ? NoCaustics::True : NoCaustics::False;
            }
            if (!accumulator.splash_scale) {
                if (const auto text = find_source_attribute_value(child, "splashScale")) {
                    const auto scale = source_document::parse_source_f32(*text);
                    if (!scale || !std::isfinite(*scale))
                        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                                       "invalid physical binder splashScale"));
                    accumulator.splash_scale = *scale;
                }
            }
        }
        if (is_decal_component(child))
            accumulator.has_decal = true;
        if (auto scanned = scan_named_binder_content(child, definition, accumulator); !scanned)
            return scanned;
    }
    return {};
}

// The definition's root, then the roots of its declared types, the last declared first.
std::vector<const OrderedSourceElement*> implicit_binder_roots(const SourceDefinition& definition) {
    std::vector<const OrderedSourceElement*> roots = {&definition.element()};
    const std::vector<std::string> declared = collect_inherited_declared_types(definition);
    for (auto type = declared.rbegin(); type != declared.rend(); ++type) {
        if (normalize_source_key(*type) == normalize_source_key(definition.key))
            continue;
        if (const auto found = find_source_document_by_path(*definition.index, *type))
            roots.push_back(&found->element());
    }
    return roots;
}

bool has_implicit_binder(const SourceDefinition& definition, std::span<const OrderedSourceElement* const> roots) {
    for (const OrderedSourceElement* root : roots)
        if (find_scene_graph_component_element(*root) != nullptr || element_has_decal_component(*root))
            return true;
    static constexpr std::array<std::string_view, 3> kModel = {"prefab", "model", "visual"};
    const auto model = find_inherited_source_property(definition, kModel);
    return model && !model->empty();
}

DefinitionId optional_key_id(const OrderedSourceElement& element, std::string_view name) {
    const auto value = find_source_attribute_value(element, name);
    return value ? stable_id_from_source_key(*value) : DefinitionId{};
}

tl::expected<InteractionSlotRecord, WorldDefinitionLoweringError> lower_interaction_slot(
    const OrderedSourceElement& slot, const DefinitionId& binder_id, bool queue, const SourceDefinition& definition) {
    static constexpr std::array<std::string_view, 1> kOwnContents = {"ownContents"};
    static constexpr std::array<std::string_view, 1> kHideContents = {"hideContents"};
    InteractionSlotRecord record;
    record.binder_id = binder_id;
    record.queue = queue;
    if (const auto capacity = find_source_attribute_value(slot, "capacity")) {
        const auto parsed = source_document::parse_source_i32(*capacity);
        if (!parsed)
            return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                           "invalid interaction slot capacity"));
        record.capacity = static_cast<std::uint8_t>(std::clamp<std::int32_t>(*parsed, 0, 255));
    }
    record.exclusive_id = optional_key_id(slot, "exclusiveID");
    const auto own_contents = read_child_field_bool(slot, kOwnContents, false);
    if (!own_contents)
        return tl::unexpected(own_contents.error());
    record.own_contents = *own_contents;
    const auto hide_contents = read_child_field_bool(slot, kHideContents, false);
    if (!hide_contents)
        return tl::unexpected(hide_contents.error());
    record.hide_contents = *hide_contents;
    record.enter_behavior_set_id = optional_key_id(slot, "enterBehSet");
    record.use_behavior_set_id = optional_key_id(slot, "useBehSet");
    record.exit_behavior_set_id = optional_key_id(slot, "exitBehSet");
    if (const auto target = find_source_attribute_value(slot, "targetNode"))
        record.target_node = std::string(kelvane_fpk::text::trim_white_space(*target));
    return record;
}

bool is_container_slot(const OrderedSourceElement& element) {
    return source_names_match_loosely(element.name, "TQGEntityContainerSlot") ||
           source_names_match_loosely(element.name, "TQGEntityContainerSlotLight") ||
           source_names_match_loosely(element.name, "TQGEntityContainerSlotHeavy");
}

}  // namespace

tl::expected<NamedBinderLowering, WorldDefinitionLoweringError> lower_named_binders(
    const SourceDefinition& definition) {
    std::map<std::string, NamedBinderAccumulator, std::less<>> accumulators;
    for (const OrderedSourceElement* binder : collect_all_source_elements_across_types(definition, "TQNamedBinder")) {
        const auto name = find_source_attribute_value(*binder, "binderName");
        if (!name)
            continue;
        std::string key = normalize_source_key(*name);
        if (key.empty())
            continue;
        if (auto scanned = scan_named_binder_content(*binder, definition, accumulators[std::move(key)]); !scanned)
            return tl::unexpected(scanned.error());
    }
    if (accumulators.empty()) {
        const std::vector<const OrderedSourceElement*> roots = implicit_binder_roots(definition);
        if (has_implicit_binder(definition, roots)) {
            NamedBinderAccumulator& main = accumulators["mainobj"];
            for (const OrderedSourceElement* root : roots)
                if (auto scanned = scan_named_binder_content(*root, definition, main); !scanned)
                    return tl::unexpected(scanned.error());
        }
    }
    NamedBinderLowering lowering;
    for (const auto& [name, accumulator] : accumulators) {
        lowering.named_binders.push_back(NamedBinderRecord{kelvane_game_data::stable_id::stable_id_from_name(name),
                                                           accumulator.no_caustics == NoCaustics::True,
                                                           accumulator.has_decal});
        if (name == "mainobj")
            lowering.main_splash_scale = accumulator.splash_scale;
    }
    return lowering;
}

tl::expected<std::vector<InteractionSlotRecord>, WorldDefinitionLoweringError> lower_object_binders_and_containers(
    const SourceDefinition& definition) {
    std::vector<const OrderedSourceElement*> binders =
        collect_all_source_elements_across_types(definition, "TQNamedBinder");
    const std::size_t named_count = binders.size();
    for (const OrderedSourceElement* binder : collect_all_source_elements_across_types(definition, "TQBinder"))
        binders.push_back(binder);

    std::vector<InteractionSlotRecord> slots;
    for (std::size_t i = 0; i < binders.size(); ++i) {
        const OrderedSourceElement& binder = *binders[i];
        const OrderedSourceElement* container = find_source_descendant_element(binder, "TQGEntityContainer");
        if (container == nullptr)
            continue;
        DefinitionId binder_id{};
        if (i < named_count) {
            const auto name = find_source_attribute_value(binder, "binderName");
            if (!name)
                return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                               "interaction container has no binderName"));
            binder_id = stable_id_from_source_key(*name);
        }
        for (const OrderedSourceElement& list : container->child_elements()) {
            const bool queue = source_names_match_loosely(list.name, "queue");
            if (!queue && !source_names_match_loosely(list.name, "slots"))
                continue;
            for (const OrderedSourceElement& slot : list.child_elements()) {
                if (!is_container_slot(slot))
                    return tl::unexpected(new_source_element_error_from_string(
                        definition.document(), definition.element(),
                        fmt::format("unmapped container slot {}", slot.name.view())));
                auto record = lower_interaction_slot(slot, binder_id, queue, definition);
                if (!record)
                    return tl::unexpected(std::move(record.error()));
                slots.push_back(std::move(*record));
            }
        }
    }
    return slots;
}

}  // namespace kelvane_game_assets::world_definitions::lower
