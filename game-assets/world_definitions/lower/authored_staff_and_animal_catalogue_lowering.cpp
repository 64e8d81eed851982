#include "game-assets/world_definitions/lower/authored_staff_and_animal_catalogue_lowering.hpp"

#include <algorithm>

#include "engine/log/log.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/shared_source_searches.hpp"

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
