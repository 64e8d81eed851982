#include "game-assets/species/species_asset_set_refresh.hpp"

#include <utility>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/archive_entry_listings.hpp"

namespace kelvane_game_assets::species {

namespace {

constexpr std::string_view kSpeciesFolder = "entities/units/animals/ai/";

}  // namespace

bool is_species_document_path(std::string_view path) {
    if (path.size() < kSpeciesFolder.size())
        return false;
    for (std::size_t i = 0; i < kSpeciesFolder.size(); ++i) {
        char c = path[i] == '\\' ? '/' : path[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kSpeciesFolder[i])
            return false;
    }
    const auto name = kelvane_fpk::archive::archive_path_file_name(path);
    if (!name)
        return false;
    const auto extension = kelvane_fpk::archive::file_name_extension(*name);
    return extension && kelvane_fpk::archive::equals_ignore_ascii_case(*extension, "xml");
}

std::optional<std::string> next_species_document(std::vector<kelvane_fpk::archive::ArchiveKey>::const_iterator& at,
                                                 std::vector<kelvane_fpk::archive::ArchiveKey>::const_iterator end) {
    while (at != end) {
        std::string path = kelvane_fpk::text::to_utf8_lossy((at++)->text());
        if (is_species_document_path(path))
            return path;
    }
    return std::nullopt;
}

void refresh_species_asset_set(engine::Res<asset_source::InstallationAssetSource> source,
                               engine::Res<engine::AssetServer> server, engine::ResMut<SpeciesAssets> species) {
    const std::uint64_t revision = source->archive_set().archive_overlay_revision();
    if (species->loaded_revision == revision)
        return;
    const asset_source::ArchiveEntryListing listing = asset_source::cached_archive_entry_listing(*source);
    std::deque<std::string> paths;
    auto at = listing.paths->cbegin();
    while (auto path = next_species_document(at, listing.paths->cend()))
        paths.push_back(std::move(*path));

    SpeciesAssets& written = species.write();
    written.pending_paths = std::move(paths);
    written.species_handles.clear();
    written.indexed = false;
    load_species_asset_handle(*server, written);
    written.loaded_revision = revision;
    written.loading = true;
}

}  // namespace kelvane_game_assets::species
