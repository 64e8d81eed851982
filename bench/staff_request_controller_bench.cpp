// Gathering the staff request controllers of a definition set in which every definition declares every other one
// as a type (300 definitions, each with one controller binder of the same name): each definition visits all its
// declared types, but only its own binder's controller is kept. Beside it, the baseline: walking the same declared
// types of every definition and looking each one up in the index, without reading their binders.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/staff_request_controller_source_lowering.hpp"

namespace {

namespace lower = kelvane_game_assets::world_definitions::lower;
namespace source_document = kelvane_game_assets::source_document;

constexpr int kDefinitions = 300;

struct ParsedSet {
    std::vector<std::unique_ptr<source_document::OrderedSourceDocument>> documents;
    lower::WorldCatalogueIndex index;
    std::vector<lower::SourceDefinition> definitions;
};

std::unique_ptr<ParsedSet> parsed_set() {
    auto set = std::make_unique<ParsedSet>();
    std::vector<const source_document::OrderedSourceDocument*> borrowed;
    for (int i = 0; i < kDefinitions; ++i) {
        std::string types;
        for (int j = 0; j < kDefinitions; ++j)
            if (j != i)
                types += "<t" + std::to_string(j) + "/>";
        const std::string text = "<object id=\"t" + std::to_string(i) + "\"><types>" + types +
                                 "</types><binder><TQNamedBinder binderName=\"Bin\"><instance>"
                                 "<FAAIStaffRequestController attribName=\"f_Fill\" thresholdValue=\"80\"/>"
                                 "</instance></TQNamedBinder></binder></object>";
        auto parsed = source_document::parse_source_document(
            "objects/t" + std::to_string(i) + ".xml", std::as_bytes(std::span<const char>(text.data(), text.size())));
        if (!parsed)
            return nullptr;
        set->documents.push_back(std::make_unique<source_document::OrderedSourceDocument>(std::move(*parsed)));
        borrowed.push_back(set->documents.back().get());
    }
    auto index = lower::resolve_indexed_inherited_binding(borrowed, {});
    if (!index)
        return nullptr;
    set->index = std::move(*index);
    for (const auto& [key, entry] : set->index)
        set->definitions.push_back(lower::SourceDefinition{key, &set->index, entry});
    return set;
}

void BM_GatherStaffRequestControllers(benchmark::State& state) {
    const auto set = parsed_set();
    if (!set) {
        state.SkipWithError("the definition set did not parse");
        return;
    }
    for (auto _ : state) {
        std::vector<kelvane_game_assets::world_definitions::StaffRequestControllerDefinition> controllers;
        for (const lower::SourceDefinition& definition : set->definitions)
            if (!lower::lower_staff_request_controllers(definition, controllers))
                state.SkipWithError("lowering failed");
        benchmark::DoNotOptimize(controllers.data());
    }
}
BENCHMARK(BM_GatherStaffRequestControllers)->Unit(benchmark::kMillisecond);

void BM_WalkDeclaredTypesBaseline(benchmark::State& state) {
    const auto set = parsed_set();
    if (!set) {
        state.SkipWithError("the definition set did not parse");
        return;
    }
    for (auto _ : state) {
        std::size_t found = 0;
        for (const lower::SourceDefinition& definition : set->definitions)
            for (const std::string& type : lower::collect_inherited_declared_types(definition))
                found += lower::find_source_document_by_path(set->index, type).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_WalkDeclaredTypesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
