#include "game-assets/behavior/loaded_behavior_document_collection.hpp"

#include <string>
#include <utility>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/archive_entry_listings.hpp"

namespace kelvane_game_assets::behavior {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;

std::string ascii_lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A failed document has ended too: its records are simply absent. A weak handle keeps nothing loaded and blocks.
bool document_finished(const engine::Handle<BehaviorDocumentAsset>& handle, const engine::AssetServer& server) {
    if (handle.is_weak())
        return false;
    const engine::LoadState state = server.load_state(handle.id().untyped());
    return state.is_loaded() || state.is_failed();
}

struct DocumentIndexer {
    const engine::Handle<BehaviorDocumentAsset>& document;
    BehaviorDocumentKeyIndex& records;
    BehaviorDocumentKeyIndex& names;

    void operator()(const BehaviorRecordList& list) const {
        for (std::size_t i = 0; i < list.records.size(); ++i) {
            const std::string_view name = kelvane_fpk::text::trim_white_space(list.records[i].name);
            for (const StableId& key :
                 {list.records[i].id, stable_id_from_name(name), stable_id_from_name(ascii_lowercase(name))})
                records[key].emplace_back(document, i);
        }
    }
    void operator()(const BehaviorNameList& list) const {
        for (std::size_t i = 0; i < list.names.size(); ++i)
            names[stable_id_from_name(ascii_lowercase(kelvane_fpk::text::trim_white_space(list.names[i])))]
                .emplace_back(document, i);
    }
};

}  // namespace

bool is_behavior_document_path(std::string_view path) {
    const auto name = kelvane_fpk::archive::archive_path_file_name(path);
    if (!name)
        return false;
    const auto extension = kelvane_fpk::archive::file_name_extension(*name);
    return extension && (kelvane_fpk::archive::equals_ignore_ascii_case(*extension, "beh") ||
                         kelvane_fpk::archive::equals_ignore_ascii_case(*extension, "tsk"));
}

void refresh_loaded_behavior_document_collection(engine::Res<asset_source::InstallationAssetSource> source,
                                                 engine::Res<engine::AssetServer> server,
                                                 engine::ResMut<LoadedBehaviorDocumentCollection> collection) {
    const std::uint64_t revision = source->archive_set().archive_overlay_revision();
    if (collection->listed_revision == revision)
        return;
    const asset_source::ArchiveEntryListing listing = asset_source::cached_archive_entry_listing(*source);
    std::vector<engine::Handle<BehaviorDocumentAsset>> documents;
    for (const kelvane_fpk::archive::ArchiveKey& path : *listing.paths) {
        const std::string text = kelvane_fpk::text::to_utf8_lossy(path.text());
        if (is_behavior_document_path(text))
            documents.push_back(server->load<BehaviorDocumentAsset>(text));
    }
    LoadedBehaviorDocumentCollection& written = collection.write();
    written.documents = std::move(documents);
    written.listed_revision = revision;
    written.indexed_revision.reset();
}

void rebuild_loaded_behavior_document_collection(
    engine::Res<engine::AssetServer> server, engine::Res<engine::Assets<BehaviorDocumentAsset>> assets,
    engine::MessageReader<engine::AssetEvent<BehaviorDocumentAsset>> events,
    engine::ResMut<LoadedBehaviorDocumentCollection> collection) {
    bool changed = false;
    for (const auto& event : events.read())
        changed = changed || event.kind != engine::AssetEventKind::Unused;
    if (changed)
        collection.write().indexed_revision.reset();
    else if (collection->indexed_revision == collection->listed_revision)
        return;
    for (const auto& document : collection->documents)
        if (!document_finished(document, *server))
            return;

    BehaviorDocumentKeyIndex records;
    BehaviorDocumentKeyIndex names;
    for (const auto& document : collection->documents)
        if (const BehaviorDocumentAsset* asset = assets->get(document.id()))
            std::visit(DocumentIndexer{document, records, names}, asset->document);
    LoadedBehaviorDocumentCollection& written = collection.write();
    written.records = std::move(records);
    written.names = std::move(names);
    written.indexed_revision = written.listed_revision;
}

}  // namespace kelvane_game_assets::behavior
