// Parsing classic documents into the owned source tree (decode, repair, XML tree read and conversion), in MB/s of
// document bytes, for a definition-style document and a text-heavy localisation-style document.
#include <benchmark/benchmark.h>

#include <span>
#include <string>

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

void BM_ParseDefinitionDocument(benchmark::State& state) {
    const std::string text = definition_document(static_cast<int>(state.range(0)));
    parse_benchmark(state, text, "entities/units/animals/lion/lion.xml");
}
BENCHMARK(BM_ParseDefinitionDocument)->Arg(16)->Arg(2000);

void BM_ParseLocalisationDocument(benchmark::State& state) {
    const std::string text = localisation_document(static_cast<int>(state.range(0)));
    parse_benchmark(state, text, "lang/1033/help.xml");
}
BENCHMARK(BM_ParseLocalisationDocument)->Arg(2000);

}  // namespace
