// Parsing classic documents into the owned source tree (decode, repair, XML tree read and conversion), in MB/s of
// document bytes, for a definition-style document and a text-heavy localisation-style document; beside each, the
// baseline: the XML reader's raw parse of the same bytes with a handler that only counts elements.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <cstdint>
#include <span>
#include <string>

#include "fpk/text/xml_like_document_syntax.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace {

using kelvane_game_assets::source_document::parse_source_document;

// A definition document: nested binders with many attributes, a few text runs and comments.
std::string definition_document(int binders) {
    std::string text = "<?xml version=\"1.0\"?>\n<TQTypedBinder binderType=\"animal\" extends=\"animalbase\">\n";
    for (int i = 0; i < binders; ++i) {
        text += "  <TQNamedBinder binderName=\"part" + std::to_string(i) + "\" isWaterBoundary=\"0\">\n";
        text += "    <!-- part " + std::to_string(i) + " -->\n";
        text +=
            "    <TQGCollisionData radius=\"1.5f\" height='2,25'><typeAttrScores>"
            "<guest attr=\"b_Open\" score=\"0\"/><staff attr=\"b_Open\" score=\"0.5\"/></typeAttrScores>"
            "</TQGCollisionData>\n";
        text += "    <FAEconomyComponent cost=\"1'250.00\" upkeep=\"12.5\">Economy &amp; upkeep</FAEconomyComponent>\n";
        text += "  </TQNamedBinder>\n";
    }
    text += "</TQTypedBinder>\n";
    return text;
}

// A localisation document: many entries with inline markup and long runs of text.
std::string localisation_document(int entries) {
    std::string text = "<strings>\n";
    for (int i = 0; i < entries; ++i) {
        text += "  <LOC_STRING _locID=\"help:topic_" + std::to_string(i) + "\">\n    The <b>lions</b> of enclosure " +
                std::to_string(i) +
                " need shade, water and a keeper who visits them twice a day.<br/>Guests pay %d to "
                "see them.\n  </LOC_STRING>\n";
    }
    text += "</strings>\n";
    return text;
}

void parse_benchmark(benchmark::State& state, const std::string& text, const char* path) {
    const auto bytes = std::as_bytes(std::span<const char>(text.data(), text.size()));
    for (auto _ : state) {
        auto document = parse_source_document(path, bytes);
        if (!document)
            state.SkipWithError(document.error().display().c_str());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void count_element(void* user_data, const XML_Char*, const XML_Char**) {
    ++*static_cast<std::int64_t*>(user_data);
}

void raw_parse_benchmark(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        std::int64_t elements = 0;
        XML_SetUserData(parser, &elements);
        XML_SetStartElementHandler(parser, count_element);
        if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK)
            state.SkipWithError(XML_ErrorString(XML_GetErrorCode(parser)));
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// The repair step alone, to show its share of the parse.
void repair_benchmark(benchmark::State& state, const std::string& text, const char* path) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvane_fpk::text::repair_xml_like_document(path, text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_ParseDefinitionDocument(benchmark::State& state) {
    const std::string text = definition_document(static_cast<int>(state.range(0)));
    parse_benchmark(state, text, "entities/units/animals/lion/lion.xml");
}
BENCHMARK(BM_ParseDefinitionDocument)->Arg(16)->Arg(2000);

void BM_RepairDefinitionDocument(benchmark::State& state) {
    repair_benchmark(state, definition_document(static_cast<int>(state.range(0))),
                     "entities/units/animals/lion/lion.xml");
}
BENCHMARK(BM_RepairDefinitionDocument)->Arg(16)->Arg(2000);

void BM_RawXmlParseDefinitionDocument(benchmark::State& state) {
    raw_parse_benchmark(state, definition_document(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RawXmlParseDefinitionDocument)->Arg(16)->Arg(2000);

void BM_ParseLocalisationDocument(benchmark::State& state) {
    const std::string text = localisation_document(static_cast<int>(state.range(0)));
    parse_benchmark(state, text, "lang/1033/help.xml");
}
BENCHMARK(BM_ParseLocalisationDocument)->Arg(2000);

void BM_RepairLocalisationDocument(benchmark::State& state) {
    repair_benchmark(state, localisation_document(static_cast<int>(state.range(0))), "lang/1033/help.xml");
}
BENCHMARK(BM_RepairLocalisationDocument)->Arg(2000);

void BM_RawXmlParseLocalisationDocument(benchmark::State& state) {
    raw_parse_benchmark(state, localisation_document(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RawXmlParseLocalisationDocument)->Arg(2000);

}  // namespace
