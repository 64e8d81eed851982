// The active world-definition set over 5,000 entity documents: selecting the documents from an archive listing and
// rebuilding the indexes from the loaded documents, each beside a baseline doing the same work plainly (the
// selection with plain strings and a hash set; the indexing over a plain vector of documents, without handles,
// the asset collection or load states).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_building.hpp"
#include "game-assets/world_definitions/world_definition_documents_and_binder_directories.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "testing/harness/headless_app.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using kelvane_fpk::archive::ArchiveKey;
using kelvane_fpk::archive::normalize_archive_entry_path;
using kelvane_game_data::stable_id::stable_id_from_name;

constexpr int kEntityDocuments = 5000;
constexpr int kBinderDirectories = 50;

// ---- selection ----

struct SelectionInput {
    std::vector<ArchiveKey> listing;
    BinderDirectorySet binders;
    std::vector<std::string> binder_texts;
};

// The entity documents in their binder directories, with models, textures and sub-folders beside them, some fixed
// documents and bestiary entries; in path order, as the archive listing holds them.
SelectionInput selection_input() {
    SelectionInput input;
    std::vector<std::string> paths;
    for (int d = 0; d < kBinderDirectories; ++d) {
        const std::string folder = fmt::format("entities/units/group{:02}", d);
        input.binder_texts.push_back(folder);
        input.binders.insert(normalize_archive_entry_path(folder));
        for (int i = 0; i < kEntityDocuments / kBinderDirectories; ++i) {
            paths.push_back(fmt::format("{}/entity{:04}.xml", folder, i));
            paths.push_back(fmt::format("{}/entity{:04}.nif", folder, i));
            paths.push_back(fmt::format("{}/old/entity{:04}.xml", folder, i));
        }
    }
    for (const char* fixed : {"config/timekeeper.xml", "config/adoption.xml", "ai/faai.xml", "ai/guestmgr.xml",
                              "world/worldlights.xml", "config/gamectxt.xml", "readme.txt"})
        paths.emplace_back(fixed);
    for (int i = 0; i < 200; ++i)
        paths.push_back(fmt::format("ui/bestiary/entries/animal{:03}.xml", i));
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
        input.listing.push_back(normalize_archive_entry_path(path));
    return input;
}

// The same selection with plain strings: keys are already normalised, the binder directories are a hash set of
// texts, and only the rules this listing exercises are written out.
std::vector<std::string> select_plainly(const std::vector<ArchiveKey>& listing,
                                        const std::unordered_set<std::string>& binders) {
    static const std::unordered_set<std::string> fixed = {"config/timekeeper.xml", "config/adoption.xml", "ai/faai.xml",
                                                          "ai/guestmgr.xml", "world/worldlights.xml"};
    std::vector<std::string> config;
    std::vector<std::string> rest;
    const std::string* bestiary = nullptr;
    for (const ArchiveKey& key : listing) {
        const std::string& text = key.text();
        if (!text.ends_with(".xml"))
            continue;
        if (text.starts_with("ui/bestiary/entries/")) {
            if (bestiary == nullptr)
                bestiary = &text;
            continue;
        }
        const std::size_t slash = text.rfind('/');
        const bool document =
            (slash != std::string::npos && binders.contains(text.substr(0, slash))) || fixed.contains(text);
        if (!document)
            continue;
        if (text == "config/timekeeper.xml")
            config.insert(config.begin(), text);
        else if (text.starts_with("config/"))
            config.push_back(text);
        else
            rest.push_back(text);
    }
    // The listing is in path order, so the first bestiary entry is the smallest; it keeps its listing place.
    if (bestiary != nullptr) {
        const auto place = std::lower_bound(rest.begin(), rest.end(), *bestiary);
        rest.insert(place, *bestiary);
    }
    config.insert(config.end(), rest.begin(), rest.end());
    return config;
}

void BM_SelectWorldDefinitionDocuments(benchmark::State& state) {
    const SelectionInput input = selection_input();
    for (auto _ : state)
        benchmark::DoNotOptimize(build_world_definition_document_list(input.listing, input.binders));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.listing.size()));
}
BENCHMARK(BM_SelectWorldDefinitionDocuments)->Unit(benchmark::kMillisecond);

void BM_SelectDocumentsPlainlyBaseline(benchmark::State& state) {
    const SelectionInput input = selection_input();
    const std::unordered_set<std::string> binders(input.binder_texts.begin(), input.binder_texts.end());
    if (select_plainly(input.listing, binders) != build_world_definition_document_list(input.listing, input.binders))
        throw std::logic_error("the baseline selects other documents");
    for (auto _ : state)
        benchmark::DoNotOptimize(select_plainly(input.listing, binders));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.listing.size()));
}
BENCHMARK(BM_SelectDocumentsPlainlyBaseline)->Unit(benchmark::kMillisecond);

// ---- indexing ----

// One entity document: an object, a placeable, a catalogue entry, an unlock, a path and two textures, with ids
// shared across documents so that later documents override some keys of earlier ones.
WorldDefinitionAsset entity_document(int i) {
    WorldDefinitionAsset document;
    const auto id = [](const std::string& name) { return stable_id_from_name(name); };
    document.objects.push_back({id(fmt::format("object{}", i))});
    document.placeables.push_back({id(fmt::format("object{}", i))});
    document.catalogue.push_back({id(fmt::format("catalogue{}", i % 4000)),
                                  i % 3 == 0 ? "" : fmt::format("s{}", i % 97), fmt::format("type{}", i % 13)});
    document.unlocks.push_back({id(fmt::format("unlock{}", i)), id(fmt::format("research{}", i % 500))});
    document.paths.push_back({id(fmt::format("path{}", i % 20)), static_cast<std::uint16_t>(200 + i % 300), false});
    document.texture_paths.push_back({fmt::format("textures/t{}.dds", i), id(fmt::format("textures/t{}.dds", i))});
    document.texture_paths.push_back({"textures/shared.dds", id("textures/shared.dds")});
    std::sort(document.texture_paths.begin(), document.texture_paths.end(),
              [](const DemandLoadedPath& a, const DemandLoadedPath& b) { return a.id < b.id; });
    if (i == 0) {
        document.simulation_timing = SimulationTimingDefinition{60, 600, {}, {{1, 1}}};
    }
    return document;
}

void BM_IndexWorldDefinitionSet(benchmark::State& state) {
    kelvane_testing::harness::HeadlessApp harness;
    harness.app().add_plugins(engine::AssetPlugin());
    engine::init_asset<WorldDefinitionAsset>(harness.app());
    auto& documents = harness.world().resource<engine::Assets<WorldDefinitionAsset>>();
    const auto& server = harness.world().resource<engine::AssetServer>();
    std::vector<WorldDefinitionHandle> handles;
    for (int i = 0; i < kEntityDocuments; ++i)
        handles.push_back(documents.add(entity_document(i)));
    WorldDefinitions set;
    for (auto _ : state) {
        set.document_handles = handles;
        rebuild_world_definition_indexes(server, documents, set);
        benchmark::DoNotOptimize(set.record_index.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEntityDocuments);
}
BENCHMARK(BM_IndexWorldDefinitionSet)->Unit(benchmark::kMillisecond);

// The same indexes built in one pass over a plain vector of documents: the record map keyed by (kind, id) to the
// document's position, the singleton map, the dependency tables, the unlock targets, the catalogue order and the
// path width step.
struct PlainIndexes {
    std::map<WorldDefinitionIndexKey, std::size_t> records;
    std::map<std::uint8_t, std::size_t> singletons;
    std::map<DefinitionId, std::vector<DefinitionId>> unlock_targets;
    std::vector<CatalogueOrderEntry> catalogue_order;
    std::uint16_t path_width_step_cm = 0;
};

PlainIndexes index_plainly(const std::vector<WorldDefinitionAsset>& documents) {
    PlainIndexes out;
    std::map<DefinitionId, const CatalogueEntry*> catalogue;
    std::map<DefinitionId, DefinitionId> unlocks;
    std::uint16_t step = UINT16_MAX;
    for (std::size_t d = 0; d < documents.size(); ++d) {
        const WorldDefinitionAsset& document = documents[d];
        for (const auto& record : document.objects)
            out.records.insert_or_assign({0, record.id}, d);
        for (const auto& record : document.placeables)
            out.records.insert_or_assign({1, record.id}, d);
        for (const auto& record : document.paths) {
            out.records.insert_or_assign({10, record.id}, d);
            step = std::min<std::uint16_t>(step, record.width_cm / 2);
        }
        for (const auto& record : document.catalogue) {
            out.records.insert_or_assign({18, record.id}, d);
            catalogue.insert_or_assign(record.id, &record);
        }
        for (const auto& record : document.unlocks) {
            out.records.insert_or_assign({21, record.id}, d);
            unlocks.insert_or_assign(record.id, record.target);
        }
        for (const auto& entry : document.texture_paths)
            out.records.insert_or_assign({51, entry.id}, d);
        if (document.simulation_timing)
            out.singletons.insert_or_assign(6, d);
    }
    for (const auto& [unlock, target] : unlocks)
        out.unlock_targets[target].push_back(unlock);
    std::vector<std::pair<std::uint64_t, const CatalogueEntry*>> items;
    std::uint64_t position = 0;
    for (const auto& [catalogue_id, record] : catalogue)
        items.emplace_back(position++, record);
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        const bool a_sorted = !a.second->ui_sort.empty();
        const bool b_sorted = !b.second->ui_sort.empty();
        const std::string& a_text = a_sorted ? a.second->ui_sort : a.second->type_name;
        const std::string& b_text = b_sorted ? b.second->ui_sort : b.second->type_name;
        return std::tie(a_sorted, a_text, a.second->ordering) < std::tie(b_sorted, b_text, b.second->ordering);
    });
    for (const auto& [number, record] : items)
        out.catalogue_order.push_back({number, record->id});
    out.path_width_step_cm = step == UINT16_MAX ? 0 : step;
    return out;
}

void BM_IndexDocumentsPlainlyBaseline(benchmark::State& state) {
    std::vector<WorldDefinitionAsset> documents;
    for (int i = 0; i < kEntityDocuments; ++i)
        documents.push_back(entity_document(i));
    for (auto _ : state) {
        PlainIndexes indexes = index_plainly(documents);
        benchmark::DoNotOptimize(indexes.records.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEntityDocuments);
}
BENCHMARK(BM_IndexDocumentsPlainlyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
