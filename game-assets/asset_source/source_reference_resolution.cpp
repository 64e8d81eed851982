#include "game-assets/asset_source/source_reference_resolution.hpp"

#include <system_error>
#include <utility>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/text/document_text_decoding.hpp"
#include "fpk/text/effect_source_patches.hpp"
#include "fpk/text/unicode_text.hpp"

namespace kelvane_game_assets::asset_source {

namespace fs = std::filesystem;

namespace {

// The loose lookup of a reference from an already normalised including path.
std::optional<std::string> find_loose_candidate(const InstallationAssetSource& source, const ArchiveKey& including,
                                                const ArchiveKey& reference) {
    const auto folder = including.parent();
    if (!folder)
        return std::nullopt;
    for (const ArchiveKey& candidate : {reference, folder->join(reference)}) {
        const auto resolved = resolve_installation_loose_path(source, candidate.text());
        if (!resolved)
            continue;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(*resolved, error);
        if (!error && fs::is_regular_file(status))
            return candidate.text();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> find_loose_source_relative(const InstallationAssetSource& source,
                                                      std::string_view including_path, std::string_view reference) {
    const ArchiveKey normalized_reference =
        kelvane_fpk::archive::normalize_archive_entry_path(kelvane_fpk::text::trim_white_space(reference));
    return find_loose_candidate(source, kelvane_fpk::archive::normalize_archive_entry_path(including_path),
                                normalized_reference);
}

std::optional<fs::path> resolve_source_document_reference(const InstallationAssetSource& source,
                                                          std::string_view including_path, std::string_view reference) {
    if (auto archived = kelvane_fpk::archive::find_archive_source_with_extensions(
            source.archive_set(), including_path, reference, kScenarioDocumentExtensions))
        return archived;
    if (auto loose = find_loose_source_relative(source, including_path, reference))
        return fs::path(std::move(*loose));
    return std::nullopt;
}

EffectIncludeResolution resolve_effect_include(const InstallationAssetSource& source,
                                               std::set<std::string>& dependencies, std::string_view including_path,
                                               std::span<const std::byte> include_name) {
    const std::string name = kelvane_fpk::text::to_utf8_lossy(
        std::string_view(reinterpret_cast<const char*>(include_name.data()), include_name.size()));
    const auto unresolved = [&] { return EffectIncludeUnresolved{std::string(including_path), name}; };

    std::string path;
    if (auto archived = kelvane_fpk::archive::find_archive_source_with_extensions(source.archive_set(), including_path,
                                                                                  name, kEffectIncludeExtensions))
        path = kelvane_fpk::archive::normalize_archive_entry_path(archived->generic_string()).text();
    else if (auto loose = find_loose_source_relative(source, including_path, name))
        path = std::move(*loose);
    else
        return unresolved();

    const auto bytes = read_installation_source_bytes(source, path);
    if (!bytes)
        return unresolved();
    const auto text = kelvane_fpk::text::decode_source_document_text(*bytes);
    if (!text)
        return unresolved();
    std::string patched = kelvane_fpk::text::patch_effect_source_text(path, *text);
    dependencies.insert(path);
    return EffectIncludeFound{std::move(path), std::move(patched)};
}

}  // namespace kelvane_game_assets::asset_source
