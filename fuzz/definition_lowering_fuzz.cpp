// The lowering of a definition set over arbitrary bytes: NUL-separated documents, each "path\nxml" (a chunk without
// a line feed is an entity document of its own number), parsed, indexed with their base chains, every definition
// lowered by the hub, the fragments merged, the biome object documents applied and the result checked.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/source_document_set_input.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/biome_definition_source_lowering.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace {

namespace lower = kelvane_game_assets::world_definitions::lower;
namespace source_document = kelvane_game_assets::source_document;

constexpr std::size_t kMaxDocuments = 32;
constexpr std::string_view kQualifyingNames[] = {"FAFirstPersonMode", "FAPhotoMode", "FASuperStaffMode"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto documents = fuzz_input::parse_source_document_set(
        std::string_view(reinterpret_cast<const char*>(data), size), kMaxDocuments);

    std::vector<const source_document::OrderedSourceDocument*> borrowed;
    for (const auto& document : documents)
        borrowed.push_back(document.get());
    const auto index = lower::resolve_indexed_inherited_binding(borrowed, kQualifyingNames);
    if (!index)
        return 0;
    std::vector<lower::SourceDefinition> definitions;
    for (const auto& [key, entry] : *index)
        definitions.push_back(lower::SourceDefinition{key, &*index, entry});

    const lower::ViewingAreaSlotTemplate slots{{{}}, 1};
    // Models that seeds name, so fence, gate and support-column pieces resolve their scenes.
    const lower::ModelSceneTable scenes{{"m/a.nif", "scenes/a"}, {"m/b.nif", "scenes/b"}};
    lower::WorldDefinitionLoweringAccumulator merged;
    const lower::DerivedDefinitionIndex derived(definitions);
    for (const lower::SourceDefinition& definition : definitions) {
        auto fragment = lower::lower_source_definition(lower::LoweringContext{
            definition, definitions, definitions.size() % 2 ? &slots : nullptr, &scenes, {1, 2}, &derived});
        if (!fragment)
            return 0;
        if (!lower::merge_lowered_definition_fragment(merged, std::move(*fragment)))
            return 0;
    }
    if (!lower::apply_biome_object_documents(borrowed, merged.definition.biomes))
        return 0;
    if (lower::reject_duplicate_definition_ids(merged))
        lower::finalize_lowered_world_definition(std::move(merged));
    return 0;
}
