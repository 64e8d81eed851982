// Lowering all tables of a world definition whose requested document is a catalogue of 5,000 entries, beside a set
// of 5,000 other entity documents that the assembly indexes with it: through the lowering entry from parsed
// documents, and from the bytes (parse included). Beside them, the baseline: the XML reader's raw parse of the same
// bytes with a handler that only counts elements.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/world_definition_source_lowering.hpp"

namespace {

namespace world_definitions = kelvane_game_assets::world_definitions;
namespace source_document = kelvane_game_assets::source_document;

constexpr int kCatalogueEntries = 5000;
constexpr int kOtherDocuments = 5000;
constexpr std::string_view kCataloguePath = "entities/catalogue/catalogue.xml";

struct DocumentText {
    std::string path;
    std::string text;
};

std::vector<DocumentText> catalogue_set() {
    std::string catalogue = "<?xml version=\"1.0\"?>\n<TQGManager>\n";
    for (int i = 0; i < kCatalogueEntries; ++i) {
        const std::string n = std::to_string(i);
        catalogue += "  <catalogueEntry id=\"Entries/Item" + n + "\" kind=\"Kind" + std::to_string(i % 20) +
                     "\" flags=\"purchasable|buildable\" subject=\"Animals/Animal" + n +
                     "\" category=\"animals\" sortOrder=\"" + n + "\" nameKey=\"Item" + n + "_Name\" icon=\"ui/item" +
                     n + ".dds\"/>\n";
    }
    catalogue += "</TQGManager>\n";
    std::vector<DocumentText> documents;
    documents.push_back({std::string(kCataloguePath), std::move(catalogue)});
    for (int i = 0; i < kOtherDocuments; ++i)
        documents.push_back({"entities/units/animal" + std::to_string(i) + ".xml",
                             "<TQPhysObj id=\"animal" + std::to_string(i) + "\" extends=\"animal" +
                                 std::to_string((i + 1) % 50 == 0 ? i : i + 1) +
                                 "\"><types><adult/></types><TQAIEntityDataShared b_Herbivore=\"1\"/></TQPhysObj>"});
    // Chains of 50 documents: each extends the next, the last of a chain none.
    for (int i = 49; i < kOtherDocuments; i += 50)
        documents[1 + i].text = "<TQPhysObj id=\"animal" + std::to_string(i) + "\"><types><adult/></types></TQPhysObj>";
    return documents;
}

std::int64_t total_bytes(const std::vector<DocumentText>& documents) {
    std::int64_t bytes = 0;
    for (const DocumentText& document : documents)
        bytes += static_cast<std::int64_t>(document.text.size());
    return bytes;
}

std::vector<source_document::OrderedSourceDocument> parse_all(const std::vector<DocumentText>& documents) {
    std::vector<source_document::OrderedSourceDocument> parsed;
    parsed.reserve(documents.size());
    for (const DocumentText& document : documents) {
        auto tree = source_document::parse_source_document(
            document.path, std::as_bytes(std::span<const char>(document.text.data(), document.text.size())));
        if (!tree)
            return {};
        parsed.push_back(std::move(*tree));
    }
    return parsed;
}

// The catalogue's world definition; false unless it holds every entry.
bool lower_catalogue(const std::vector<source_document::OrderedSourceDocument>& documents) {
    static const world_definitions::lower::ModelSceneTable kNoScenes;
    auto lowered = world_definitions::lower_world_definition_source(documents, kNoScenes, kCataloguePath, {1, 2});
    if (!lowered)
        return false;
    const auto* asset = std::get_if<world_definitions::WorldDefinitionAsset>(&*lowered);
    if (asset == nullptr || asset->catalogue.size() != kCatalogueEntries)
        return false;
    benchmark::DoNotOptimize(asset);
    return true;
}

void BM_LowerCatalogueTablesFromBytes(benchmark::State& state) {
    const std::vector<DocumentText> documents = catalogue_set();
    for (auto _ : state)
        if (!lower_catalogue(parse_all(documents)))
            state.SkipWithError("the catalogue did not lower");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total_bytes(documents));
}
BENCHMARK(BM_LowerCatalogueTablesFromBytes)->Unit(benchmark::kMillisecond);

void BM_LowerParsedCatalogueTables(benchmark::State& state) {
    const std::vector<DocumentText> documents = catalogue_set();
    const auto parsed = parse_all(documents);
    for (auto _ : state)
        if (!lower_catalogue(parsed))
            state.SkipWithError("the catalogue did not lower");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total_bytes(documents));
}
BENCHMARK(BM_LowerParsedCatalogueTables)->Unit(benchmark::kMillisecond);

void count_element(void* user_data, const XML_Char*, const XML_Char**) {
    ++*static_cast<std::int64_t*>(user_data);
}

void BM_RawXmlParseCatalogueSet(benchmark::State& state) {
    const std::vector<DocumentText> documents = catalogue_set();
    for (auto _ : state) {
        std::int64_t elements = 0;
        for (const DocumentText& document : documents) {
            XML_Parser parser = XML_ParserCreate("UTF-8");
            XML_SetUserData(parser, &elements);
            XML_SetStartElementHandler(parser, count_element);
            if (XML_Parse(parser, document.text.data(), static_cast<int>(document.text.size()), XML_TRUE) !=
                XML_STATUS_OK)
                state.SkipWithError(XML_ErrorString(XML_GetErrorCode(parser)));
            XML_ParserFree(parser);
        }
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total_bytes(documents));
}
BENCHMARK(BM_RawXmlParseCatalogueSet)->Unit(benchmark::kMillisecond);

}  // namespace
