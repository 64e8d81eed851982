// Lowering a definition set of 5,000 entity documents: parsing each into the source tree, indexing the set with
// its base chains and running every definition through the lowering hub into one merged, checked world definition;
// and the same from documents already parsed. Then 5,000 placeable typed-binder objects with their binders,
// containers, footprints, prices and catalogue rows. Beside them, the baselines: the XML reader's raw parse of the
// same bytes with a handler that only counts elements.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace {

namespace lower = kelvane_game_assets::world_definitions::lower;
namespace source_document = kelvane_game_assets::source_document;

constexpr int kEntityDocuments = 5000;
constexpr int kSpecies = 50;
constexpr std::string_view kQualifyingNames[] = {"FAFirstPersonMode", "FAPhotoMode", "FASuperStaffMode"};

struct DocumentText {
    std::string path;
    std::string text;
};

// Species documents that the entities extend and declare, each with a shared entity data block and binders.
std::vector<DocumentText> entity_document_set() {
    std::vector<DocumentText> documents;
    for (int s = 0; s < kSpecies; ++s) {
        const std::string id = "species" + std::to_string(s);
        documents.push_back(
            {"entities/species/" + id + ".xml",
             "<TQPhysObj id=\"" + id +
                 "\" abstract=\"1\"><types><animal/><herbivore/></types>"
                 "<TQAIEntityDataShared s_Species=\"" +
                 id +
                 "\" b_Herbivore=\"1\" f_Speed=\"2.5\"/>"
                 "<TQNamedBinder binderName=\"body\"><TQSimpleLODComponent modelfile=\"" +
                 id +
                 ".nif\"/>"
                 "</TQNamedBinder><FAEconomyComponent cost=\"1'250.00\" upkeep=\"12.5\"/></TQPhysObj>"});
    }
    for (int i = 0; i < kEntityDocuments; ++i) {
        const std::string species = "species" + std::to_string(i % kSpecies);
        documents.push_back(
            {"entities/units/animal" + std::to_string(i) + ".xml",
             "<?xml version=\"1.0\"?>\n<TQPhysObj id=\"animal" + std::to_string(i) + "\" extends=\"" + species +
                 "\">\n  <types><" + species +
                 "/><adult/></types>\n"
                 "  <TQAIEntityDataInstance b_Herbivore=\"0\" f_Age=\"3\"/>\n"
                 "  <TQNamedBinder binderName=\"head\" isWaterBoundary=\"0\">\n"
                 "    <TQGCollisionData radius=\"1.5f\"><typeAttrScores><guest attr=\"b_Open\" score=\"0\"/>"
                 "</typeAttrScores></TQGCollisionData>\n  </TQNamedBinder>\n"
                 "  <name value=\"Animal " +
                 std::to_string(i) + "\"/>\n</TQPhysObj>\n"});
    }
    return documents;
}

std::int64_t total_bytes(const std::vector<DocumentText>& documents) {
    std::int64_t bytes = 0;
    for (const DocumentText& document : documents)
        bytes += static_cast<std::int64_t>(document.text.size());
    return bytes;
}

// Placeable objects extending a few bases: a model on the main binder, a placement button, an authored footprint,
// a price, an upkeep, a service container and biome data, each resolving its model scene.
std::vector<DocumentText> placeable_object_document_set() {
    std::vector<DocumentText> documents;
    for (int b = 0; b < kSpecies; ++b) {
        const std::string id = "hutbase" + std::to_string(b);
        documents.push_back({"entities/bases/" + id + ".xml",
                             "<TQTypedBinder id=\"" + id +
                                 "\"><types><shelter/></types><UIToggleButton><default image=\"ui/" + id +
                                 "\"/></UIToggleButton><event msg=\"FA_SETPLACEMENTOBJECT\"/>"
                                 "<TQAIEntityDataShared b_DonationAcceptor=\"1\"/></TQTypedBinder>"});
    }
    for (int i = 0; i < kEntityDocuments; ++i) {
        const std::string id = "hut" + std::to_string(i);
        documents.push_back(
            {"entities/objects/" + id + ".xml",
             "<TQTypedBinder id=\"" + id + "\" extends=\"hutbase" + std::to_string(i % kSpecies) +
                 "\"><types><hutbase" + std::to_string(i % kSpecies) +
                 "/></types><TQNamedBinder binderName=\"mainObj\"><TQSceneGraphComponent modelfile=\"hut" +
                 std::to_string(i % kSpecies) +
                 ".nif\"/><TQSharedPhysVars splashScale=\"1.5\"/></TQNamedBinder>"
                 "<TQNamedBinder binderName=\"use_bench\"><TQGEntityContainer><slots>"
                 "<TQGEntityContainerSlot capacity=\"2\" useBehSet=\"sit\"/></slots></TQGEntityContainer>"
                 "</TQNamedBinder><FAPlacementData icon3Doffset=\"0 1 0\"><cfootprint width=\"2\" "
                 "height=\"3\"/></FAPlacementData><FAEconomyComponent cost=\"125\"><FATransaction "
                 "name=\"upkeep\" period=\"monthly\" cost=\"2.5\"/></FAEconomyComponent>"
                 "<TQGBiomeData location=\"savanna\"><grass/><sand/></TQGBiomeData></TQTypedBinder>"});
    }
    return documents;
}

lower::ModelSceneTable placeable_object_scenes() {
    lower::ModelSceneTable scenes;
    for (int b = 0; b < kSpecies; ++b)
        scenes.emplace("hut" + std::to_string(b) + ".nif", "scenes/hut" + std::to_string(b) + ".glb#Scene0");
    return scenes;
}

// Indexes the parsed set and lowers every definition; false on any error.
bool lower_set(const std::vector<const source_document::OrderedSourceDocument*>& documents,
               const lower::ModelSceneTable& scenes = {}) {
    const auto index = lower::resolve_indexed_inherited_binding(documents, kQualifyingNames);
    if (!index)
        return false;
    std::vector<lower::SourceDefinition> definitions;
    definitions.reserve(index->size());
    for (const auto& [key, entry] : *index)
        definitions.push_back(lower::SourceDefinition{key, &*index, entry});
    const lower::DerivedDefinitionIndex derived(definitions);
    lower::WorldDefinitionLoweringAccumulator merged;
    for (const lower::SourceDefinition& definition : definitions) {
        auto fragment = lower::lower_source_definition(
            lower::LoweringContext{definition, definitions, nullptr, &scenes, {0, 0}, &derived});
        if (!fragment || !lower::merge_lowered_definition_fragment(merged, std::move(*fragment)))
            return false;
    }
    if (!lower::reject_duplicate_definition_ids(merged))
        return false;
    benchmark::DoNotOptimize(lower::finalize_lowered_world_definition(std::move(merged)));
    return true;
}

std::vector<std::unique_ptr<source_document::OrderedSourceDocument>> parse_all(
    const std::vector<DocumentText>& documents) {
    std::vector<std::unique_ptr<source_document::OrderedSourceDocument>> parsed;
    parsed.reserve(documents.size());
    for (const DocumentText& document : documents) {
        auto tree = source_document::parse_source_document(
            document.path, std::as_bytes(std::span<const char>(document.text.data(), document.text.size())));
        if (!tree)
            return {};
        parsed.push_back(std::make_unique<source_document::OrderedSourceDocument>(std::move(*tree)));
    }
    return parsed;
}

std::vector<const source_document::OrderedSourceDocument*> borrow(
    const std::vector<std::unique_ptr<source_document::OrderedSourceDocument>>& parsed) {
    std::vector<const source_document::OrderedSourceDocument*> borrowed;
    for (const auto& document : parsed)
        borrowed.push_back(document.get());
    return borrowed;
}

void BM_LowerEntityDocumentsFromBytes(benchmark::State& state) {
    const std::vector<DocumentText> documents = entity_document_set();
    for (auto _ : state) {
        const auto parsed = parse_all(documents);
        if (parsed.empty() || !lower_set(borrow(parsed)))
            state.SkipWithError("the entity set did not lower");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total_bytes(documents));
}
BENCHMARK(BM_LowerEntityDocumentsFromBytes)->Unit(benchmark::kMillisecond);

void BM_LowerParsedEntityDocuments(benchmark::State& state) {
    const std::vector<DocumentText> documents = entity_document_set();
    const auto parsed = parse_all(documents);
    const auto borrowed = borrow(parsed);
    for (auto _ : state)
        if (!lower_set(borrowed))
            state.SkipWithError("the entity set did not lower");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total_bytes(documents));
}
BENCHMARK(BM_LowerParsedEntityDocuments)->Unit(benchmark::kMillisecond);

// The worst case of inheritance that validation lets through: 5,000 documents in chains of the most bases a chain
// may have, so each definition's inherited searches walk up to that many bases.
void BM_LowerLongestInheritanceChains(benchmark::State& state) {
    constexpr int kChainLength = static_cast<int>(lower::kMaxSourceInheritanceDepth) + 1;
    std::vector<DocumentText> documents;
    for (int i = 0; i < kEntityDocuments; ++i) {
        std::string text = "<TQPhysObj id=\"c" + std::to_string(i) + "\"";
        if ((i + 1) % kChainLength != 0 && i + 1 < kEntityDocuments)
            text += " extends=\"c" + std::to_string(i + 1) + "\"";
        text += "><types><t" + std::to_string(i) + "/></types></TQPhysObj>";
        documents.push_back({"chain/" + std::to_string(i) + ".xml", std::move(text)});
    }
    const auto parsed = parse_all(documents);
    const auto borrowed = borrow(parsed);
    for (auto _ : state)
        if (!lower_set(borrowed))
            state.SkipWithError("the chains did not lower");
}
BENCHMARK(BM_LowerLongestInheritanceChains)->Unit(benchmark::kMillisecond);

void count_element(void* user_data, const XML_Char*, const XML_Char**) {
    ++*static_cast<std::int64_t*>(user_data);
}

void raw_parse(benchmark::State& state, const std::vector<DocumentText>& documents) {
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

void BM_RawXmlParseEntityDocuments(benchmark::State& state) {
    raw_parse(state, entity_document_set());
}
BENCHMARK(BM_RawXmlParseEntityDocuments)->Unit(benchmark::kMillisecond);

void BM_LowerParsedPlaceableObjects(benchmark::State& state) {
    const std::vector<DocumentText> documents = placeable_object_document_set();
    const auto parsed = parse_all(documents);
    const auto borrowed = borrow(parsed);
    const lower::ModelSceneTable scenes = placeable_object_scenes();
    for (auto _ : state)
        if (!lower_set(borrowed, scenes))
            state.SkipWithError("the placeable objects did not lower");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total_bytes(documents));
}
BENCHMARK(BM_LowerParsedPlaceableObjects)->Unit(benchmark::kMillisecond);

void BM_RawXmlParsePlaceableObjects(benchmark::State& state) {
    raw_parse(state, placeable_object_document_set());
}
BENCHMARK(BM_RawXmlParsePlaceableObjects)->Unit(benchmark::kMillisecond);

// Declared-type searches over a set of 300 definitions, each declaring 300 types whose documents hold 30 elements:
// every definition's elements named like one near the end of each type, across its declared types. Beside it, the
// baseline: a plain loop over the same type elements of each definition, resolved beforehand, comparing names.
constexpr int kTypeSearchDefinitions = 300;
constexpr int kTypeSearchTypes = 300;
constexpr int kTypeSearchNames = 30;

std::vector<DocumentText> declared_type_document_set() {
    std::vector<DocumentText> documents;
    std::string names;
    for (int n = 0; n < kTypeSearchNames; ++n)
        names += "<component" + std::to_string(n) + " value=\"" + std::to_string(n) + "\"/>";
    std::string types = "<types>";
    for (int t = 0; t < kTypeSearchTypes; ++t) {
        const std::string id = "type" + std::to_string(t);
        documents.push_back({"types/" + id + ".xml", "<TQPhysObj id=\"" + id + "\">" + names + "</TQPhysObj>"});
        types += "<" + id + "/>";
    }
    types += "</types>";
    for (int d = 0; d < kTypeSearchDefinitions; ++d) {
        const std::string id = "definition" + std::to_string(d);
        documents.push_back({"definitions/" + id + ".xml", "<TQPhysObj id=\"" + id + "\">" + types + "</TQPhysObj>"});
    }
    return documents;
}

void BM_DeclaredTypeSearches(benchmark::State& state) {
    const std::vector<DocumentText> documents = declared_type_document_set();
    const auto parsed = parse_all(documents);
    const auto index = lower::resolve_indexed_inherited_binding(borrow(parsed), kQualifyingNames);
    if (!index) {
        state.SkipWithError("the set did not index");
        return;
    }
    const std::string wanted = "component" + std::to_string(kTypeSearchNames - 1);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& [key, entry] : *index)
            found += lower::collect_source_elements_across_types(lower::SourceDefinition{key, &*index, entry}, wanted)
                         .size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_DeclaredTypeSearches)->Unit(benchmark::kMillisecond);

void BM_DeclaredTypeSearchesPlainLoop(benchmark::State& state) {
    const std::vector<DocumentText> documents = declared_type_document_set();
    const auto parsed = parse_all(documents);
    const auto index = lower::resolve_indexed_inherited_binding(borrow(parsed), kQualifyingNames);
    if (!index) {
        state.SkipWithError("the set did not index");
        return;
    }
    // Each definition's type elements, resolved once outside the timing.
    std::vector<std::vector<const source_document::OrderedSourceElement*>> type_elements;
    for (const auto& [key, entry] : *index) {
        std::vector<const source_document::OrderedSourceElement*>& elements = type_elements.emplace_back();
        for (const std::string& type :
             lower::collect_inherited_declared_types(lower::SourceDefinition{key, &*index, entry}))
            if (const auto found = lower::find_source_document_by_path(*index, type))
                elements.push_back(&found->element());
    }
    const std::string wanted = "component" + std::to_string(kTypeSearchNames - 1);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& elements : type_elements)
            for (const source_document::OrderedSourceElement* element : elements)
                for (const source_document::OrderedSourceElement& child : element->child_elements())
                    if (child.name.view() == wanted) {
                        ++found;
                        break;
                    }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_DeclaredTypeSearchesPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
