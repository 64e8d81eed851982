#include "game-assets/world_definitions/world_definition_asset_loading/presentation_dependencies.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"
#include "game-assets/source_document/source_element_searches.hpp"
#include "game-assets/texture/compatible_image_asset_path.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;
using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;
using kelvane_game_data::stable_id::stable_id_from_name;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

// Particle-effect documents are looked up in the archives by their own extension.
constexpr std::array<std::string_view, 1> kParticleEffectExtensions = {"psys"};

constexpr std::array<std::string_view, 18> kPathSurfaceMasks = {
    "entities/objects/paths/shared/north_mask.dds",   "entities/objects/paths/shared/north_mask1.dds",
    "entities/objects/paths/shared/north_mask2.dds",  "entities/objects/paths/shared/north_mask8.dds",
    "entities/objects/paths/shared/north_mask9.dds",  "entities/objects/paths/shared/north_mask13.dds",
    "entities/objects/paths/shared/north_mask15.dds", "entities/objects/paths/shared/north_mask23.dds",
    "entities/objects/paths/shared/north_mask26.dds", "entities/objects/paths/shared/west_mask.dds",
    "entities/objects/paths/shared/west_mask2.dds",   "entities/objects/paths/shared/west_mask3.dds",
    "entities/objects/paths/shared/west_mask6.dds",   "entities/objects/paths/shared/west_mask7.dds",
    "entities/objects/paths/shared/west_mask17.dds",  "entities/objects/paths/shared/west_mask19.dds",
    "entities/objects/paths/shared/west_mask25.dds",  "entities/objects/paths/shared/west_mask28.dds",
};

enum class ReferenceKind { Texture, Model, ParticleEffect, Ignored };

ReferenceKind reference_kind(std::string_view reference) {
    const std::size_t dot = reference.rfind('.');
    if (dot == std::string_view::npos)
        return ReferenceKind::Ignored;
    const std::string_view extension = reference.substr(dot + 1);
    for (std::string_view texture : {"bmp", "dds", "jpg", "jpeg", "png", "tga"}) {
        if (equals_ignore_ascii_case(extension, texture))
            return ReferenceKind::Texture;
    }
    if (equals_ignore_ascii_case(extension, "nif") || equals_ignore_ascii_case(extension, "tqb"))
        return ReferenceKind::Model;
    if (equals_ignore_ascii_case(extension, "psys"))
        return ReferenceKind::ParticleEffect;
    return ReferenceKind::Ignored;
}

// A resolved path as text: lossy UTF-8, slashes, letter case kept.
std::string path_text(const std::filesystem::path& path) {
    std::string text = kelvane_fpk::text::to_utf8_lossy(path.native());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::optional<std::string> resolve_with_extensions(const asset_source::InstallationAssetSource& source,
                                                   std::string_view document, std::string_view reference,
                                                   std::span<const std::string_view> extensions) {
    if (const auto archived = kelvane_fpk::archive::find_archive_source_with_extensions(source.archive_set(), document,
                                                                                        reference, extensions))
        return path_text(*archived);
    if (auto loose = asset_source::find_loose_source_relative(source, document, reference))
        return path_text(*loose);
    return std::nullopt;
}

std::optional<std::string> resolve_model(const asset_source::InstallationAssetSource& source, std::string_view document,
                                         std::string_view reference) {
    if (const auto archived =
            kelvane_fpk::archive::find_with_model_extension(source.archive_set(), document, reference, false))
        return path_text(*archived);
    if (auto loose = asset_source::find_loose_source_relative(source, document, reference))
        return path_text(*loose);
    return std::nullopt;
}

std::string scene_path(std::string_view model_path) {
    return fmt::format("{}#Scene", kelvane_fpk::archive::normalize_archive_entry_path(model_path).text());
}

void append(DemandLoadedPathTable& table, std::string path, std::string_view id_text) {
    table.push_back(DemandLoadedPath{std::move(path), stable_id_from_name(id_text)});
}

// Sorted by id; of equal ids the first appended stays.
void finish(DemandLoadedPathTable& table) {
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    table.erase(std::unique(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.id == b.id; }),
                table.end());
    table.shrink_to_fit();
}

void collect_element_file_references(std::string_view owner, const OrderedSourceElement& element,
                                     std::set<std::pair<std::string, std::string>>& references) {
    for (const source_document::SourceAttribute& attribute : element.attributes)
        source_document::collect_text_asset_references(owner, attribute.value, references);
    for (const source_document::OrderedSourceNode& node : element.children) {
        if (const source_document::SourceText* text = node.as_text()) {
            source_document::collect_text_asset_references(owner, *text, references);
            break;
        }
    }
    for (const OrderedSourceElement& child : element.child_elements())
        collect_element_file_references(owner, child, references);
}

}  // namespace

std::set<std::pair<std::string, std::string>> collect_presentation_file_references(
    std::span<const OrderedSourceDocument> documents) {
    std::set<std::pair<std::string, std::string>> references;
    for (const OrderedSourceDocument& document : documents)
        collect_element_file_references(document.path, document.root, references);
    return references;
}

tl::expected<WorldDefinitionAsset, IoError> collect_presentation_dependencies(
    const asset_source::InstallationAssetSource& source, std::string_view main_document_path,
    std::span<const OrderedSourceDocument> documents, WorldDefinitionAsset definition,
    const ActorManifestPaths& actor_manifests, const ResolvedBinderModels& binder_models) {
    DemandLoadedPathTable textures, models, particle_effects, scenes, manifests;

    for (const auto& [manifest_key, manifest_path] : actor_manifests)
        append(manifests, manifest_path, manifest_key);

    for (const auto& [reference, model_path] : binder_models) {
        const std::string scene = scene_path(model_path);
        append(models, model_path, model_path);
        append(models, model_path, reference.second);
        append(scenes, scene, scene);
        append(scenes, scene, reference.second);
    }

    for (const auto& [document, reference] : collect_presentation_file_references(documents)) {
        switch (reference_kind(reference)) {
            case ReferenceKind::Texture: {
                const auto found =
                    resolve_with_extensions(source, document, reference, kelvane_fpk::archive::ASSET_SOURCE_EXTENSIONS);
                if (!found) {
                    engine::log::warn(kPresentationDependenciesLogTarget,
                                      "world definition references a missing presentation texture",
                                      {{"source", document}, {"texture", reference}});
                    break;
                }
                append(textures, texture::compatible_image_asset_path(*found), reference);
                break;
            }
            case ReferenceKind::Model: {
                const std::string reference_scene = scene_path(reference);
                const auto found = resolve_model(source, document, reference);
                if (!found) {
                    engine::log::warn(kPresentationDependenciesLogTarget,
                                      "world definition references a missing presentation model",
                                      {{"source", document}, {"model", reference}});
                    break;
                }
                append(models, *found, *found);
                append(scenes, scene_path(*found), reference_scene);
                break;
            }
            case ReferenceKind::ParticleEffect: {
                auto found = resolve_with_extensions(source, document, reference, kParticleEffectExtensions);
                if (!found)
                    return tl::unexpected(
                        IoError{IoErrorKind::NotFound,
                                fmt::format("{} references missing {} {}", document, "particle effect", reference),
                                {}});
                append(particle_effects, std::move(*found), reference);
                break;
            }
            case ReferenceKind::Ignored:
                break;
        }
    }

    const bool has_ground_path = std::any_of(definition.paths.begin(), definition.paths.end(),
                                             [](const PathDefinition& path) { return !path.elevated; });
    if (has_ground_path) {
        for (std::string_view mask : kPathSurfaceMasks) {
            if (const auto found = resolve_with_extensions(source, main_document_path, mask,
                                                           kelvane_fpk::archive::ASSET_SOURCE_EXTENSIONS))
                append(textures, texture::compatible_image_asset_path(*found), mask);
        }
    }

    for (DemandLoadedPathTable* table : {&textures, &models, &particle_effects, &scenes, &manifests})
        finish(*table);
    definition.archive_revision.reset();
    definition.texture_paths = std::move(textures);
    definition.model_paths = std::move(models);
    definition.particle_effect_paths = std::move(particle_effects);
    definition.scene_paths = std::move(scenes);
    definition.actor_manifest_paths = std::move(manifests);
    return definition;
}

}  // namespace kelvane_game_assets::world_definitions
