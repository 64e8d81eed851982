#include "game-assets/world_definitions/lower/named_physical_presentation_source_lowering.hpp"

#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/ecs/world.hpp"
#include "engine/log/log.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 2> kModelReference = {"modelfile", "actorfile"};

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

std::string_view model_reference(const OrderedSourceElement& component) {
    const auto reference = find_source_attribute_value(component, kModelReference);
    if (!reference)
        engine::fatal("presentation lookup requires a reference");
    return *reference;
}

// The "scale" of the component: 1.0 when absent; else a finite number above zero (subnormals pass), or none.
std::optional<float> presentation_scale(const OrderedSourceElement& component) {
    const auto text = find_source_attribute_value(component, "scale");
    if (!text)
        return 1.0F;
    const auto scale = source_document::parse_source_f32(*text);
    if (!scale || !std::isfinite(*scale) || !(*scale > 0.0F))
        return std::nullopt;
    return *scale;
}

const std::string* resolved_scene(const ModelSceneTable& model_scenes, std::string_view reference) {
    const auto found = model_scenes.find(normalize_source_key(reference));
    return found == model_scenes.end() ? nullptr : &found->second;
}

}  // namespace

void collect_claimed_child_names(const OrderedSourceElement& element, std::set<std::string, std::less<>>& claimed) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (!source_names_match_loosely(child.name, "parentObj"))
            if (const auto name = find_source_attribute_value(child, "child"))
                claimed.insert(normalize_source_key(*name));
        collect_claimed_child_names(child, claimed);
    }
}

tl::expected<std::vector<NamedPhysicalPresentation>, WorldDefinitionLoweringError> lower_physical_binder_presentations(
    const SourceDefinition& definition, const ModelSceneTable& model_scenes) {
    std::vector<NamedPhysicalPresentation> presentations;
    std::set<std::string, std::less<>> seen;
    for (const OrderedSourceElement* binder : collect_all_source_elements_across_types(definition, "TQNamedBinder")) {
        const auto name = find_source_attribute_value(*binder, "binderName");
        if (!name)
            continue;
        const OrderedSourceElement* component = find_scene_graph_component_element(*binder);
        if (component == nullptr)
            continue;
        std::string key = normalize_source_key(*name);
        if (!seen.insert(key).second)
            continue;

        bool required = true;
        if (const auto text = find_source_attribute_value(*binder, "required")) {
            std::string word(kelvane_fpk::text::trim_white_space(*text));
            for (char& c : word)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            if (word == "0" || word == "false")
                required = false;
            else if (!word.empty() && word != "1" && word != "true")
                return tl::unexpected(definition_error(
                    definition, fmt::format("physical binder {} has an unsupported required value", *name)));
        }

        const std::string_view reference = model_reference(*component);
        const std::string* scene = resolved_scene(model_scenes, reference);
        if (scene == nullptr && find_source_descendant_element(*binder, "TQPhysObj") == nullptr) {
            if (!required)
                continue;
            return tl::unexpected(definition_error(
                definition, fmt::format("physical binder {} references unresolved scene {}", *name, reference)));
        }
        const auto scale = presentation_scale(*component);
        if (!scale)
            return tl::unexpected(definition_error(definition, "physical binder scale must be positive"));

        presentations.push_back(NamedPhysicalPresentation{
            std::nullopt, kelvane_game_data::stable_id::stable_id_from_name(key),
            scene ? kelvane_game_data::stable_id::stable_id_from_name(*scene) : DefinitionId{}, *scale, required,
            !source_names_match_loosely(*name, "finishedEventObj"), false});
    }
    return presentations;
}

tl::expected<std::vector<NamedPhysicalPresentation>, WorldDefinitionLoweringError> lower_parented_binder_presentations(
    const SourceDefinition& definition, const ModelSceneTable& model_scenes) {
    std::set<std::string, std::less<>> claimed;
    collect_claimed_child_names(definition.element(), claimed);
    for (const std::string& type : collect_inherited_declared_types(definition))
        if (const auto found = find_source_document_by_path(*definition.index, type))
            collect_claimed_child_names(found->element(), claimed);

    const std::vector<const OrderedSourceElement*> binders =
        collect_all_source_elements_across_types(definition, "TQNamedBinder");
    std::vector<NamedPhysicalPresentation> presentations;
    std::set<std::string, std::less<>> seen;
    for (const OrderedSourceElement* entry : collect_all_source_elements_across_types(definition, "parentObj")) {
        const auto parent = find_source_attribute_value(*entry, "parent");
        const auto child = find_source_attribute_value(*entry, "child");
        const auto attach_node = find_source_attribute_value(*entry, "attachnode");
        if (!parent || !child || !attach_node)
            continue;
        const std::string_view node = kelvane_fpk::text::trim_white_space(*attach_node);
        if (node.empty() || !source_names_match_loosely(*parent, "mainObj"))
            continue;
        std::string key = normalize_source_key(*child);
        if (claimed.contains(key) || !seen.insert(key).second)
            continue;

        const OrderedSourceElement* binder = nullptr;
        for (const OrderedSourceElement* candidate : binders) {
            const auto name = find_source_attribute_value(*candidate, "binderName");
            if (name && source_names_match_loosely(*name, *child)) {
                binder = candidate;
                break;
            }
        }
        if (binder == nullptr)
            continue;
        if (const auto required = find_source_attribute_value(*binder, "required")) {
            const std::string_view word = kelvane_fpk::text::trim_white_space(*required);
            if (word == "false" || word == "0")
                continue;
        }
        const OrderedSourceElement* component = find_scene_graph_component_element(*binder);
        if (component == nullptr || source_names_match_loosely(component->name, "TQActorComponent"))
            continue;
        const std::string_view reference = model_reference(*component);
        const std::string* scene = resolved_scene(model_scenes, reference);
        if (scene == nullptr) {
            engine::log::warn(kNamedPhysicalPresentationSourceLoweringTarget,
                              "parented binder has no resolved model scene; leaving it out",
                              {{"definition", definition.key}, {"binder", *child}, {"model", reference}});
            continue;
        }
        const auto scale = presentation_scale(*component);
        if (!scale)
            return tl::unexpected(definition_error(definition, "parented binder scale must be positive"));
        const auto rotation = find_source_attribute_value(*entry, "rottype");
        presentations.push_back(
            NamedPhysicalPresentation{std::string(node), kelvane_game_data::stable_id::stable_id_from_name(key),
                                      kelvane_game_data::stable_id::stable_id_from_name(*scene), *scale, true, true,
                                      rotation && source_names_match_loosely(*rotation, "use")});
    }
    return presentations;
}

}  // namespace kelvane_game_assets::world_definitions::lower
