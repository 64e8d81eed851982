#include "game-assets/localization/localization_precedence_index.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/archive_entry_listings.hpp"
#include "game-assets/localization/supported_locales.hpp"

namespace kelvane_game_assets::localization {

namespace {

// Finished means the catalogue is present or its load failed; only an unfinished load holds back the rebuild.
bool catalogue_finished(const engine::Handle<LocalizationAsset>& handle, const engine::AssetServer& server,
                        const engine::Assets<LocalizationAsset>& catalogues) {
    if (catalogues.contains(handle.id()))
        return true;
    return handle.id().index() != nullptr && server.load_state(handle.id().untyped()).is_failed();
}

}  // namespace

std::optional<engine::Handle<LocalizationAsset>> next_english_localization_handle(
    std::vector<kelvane_fpk::archive::ArchiveKey>::const_iterator& next,
    std::vector<kelvane_fpk::archive::ArchiveKey>::const_iterator end, const engine::AssetServer& server) {
    for (; next != end; ++next) {
        const std::string path = kelvane_fpk::text::to_utf8_lossy(next->text());
        const auto locale = locale_from_localization_path(path);
        if (locale && *locale == kEnglishLocale) {
            ++next;
            return server.load<LocalizationAsset>(path);
        }
    }
    return std::nullopt;
}

void refresh_localization_precedence_handles(engine::Res<asset_source::InstallationAssetSource> source,
                                             engine::Res<engine::AssetServer> server,
                                             engine::ResMut<LocalizationPrecedenceIndex> index) {
    const std::uint64_t revision = source->archive_set().archive_overlay_revision();
    if (index->listing_revision == revision)
        return;
    const asset_source::ArchiveEntryListing listing = asset_source::cached_archive_entry_listing(*source);

    std::vector<engine::Handle<LocalizationAsset>> handles;
    auto next = listing.paths->cbegin();
    while (auto handle = next_english_localization_handle(next, listing.paths->cend(), *server))
        handles.push_back(std::move(*handle));

    LocalizationPrecedenceIndex& written = index.write();
    written.handles = std::move(handles);
    written.providers.clear();
    written.needs_rebuild = true;
    written.listing_revision = revision;
}

void rebuild_localization_precedence_index(engine::MessageReader<engine::AssetEvent<LocalizationAsset>> events,
                                           engine::Res<engine::AssetServer> server,
                                           engine::Res<engine::Assets<LocalizationAsset>> catalogues,
                                           engine::ResMut<LocalizationPrecedenceIndex> index) {
    for (const engine::AssetEvent<LocalizationAsset>& event : events.read()) {
        if (event.kind != engine::AssetEventKind::Unused) {
            index.write().needs_rebuild = true;
            break;
        }
    }
    if (!index->needs_rebuild)
        return;
    for (const auto& handle : index->handles)
        if (!catalogue_finished(handle, *server, *catalogues))
            return;

    std::vector<std::pair<StableId, const engine::Handle<LocalizationAsset>*>> pairs;
    for (const auto& handle : index->handles)
        if (const LocalizationAsset* catalogue = catalogues->get(handle.id()))
            for (const LocalizedEntry& entry : catalogue->entries)
                pairs.emplace_back(entry.key, &handle);
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::map<StableId, engine::Handle<LocalizationAsset>> providers;
    for (const auto& [key, handle] : pairs)
        providers.insert_or_assign(key, *handle);
    LocalizationPrecedenceIndex& written = index.write();
    written.providers = std::move(providers);
    written.needs_rebuild = false;
}

}  // namespace kelvane_game_assets::localization
