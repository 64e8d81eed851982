// The readers of animal needs, starting-zoo need values, behaviour facts, water light samples, selected-object UI
// broadcasts and staff look variants over arbitrary bytes: NUL-separated documents, each "path\nxml" (a chunk
// without a line feed is a document of its own number), parsed and indexed as a definition set.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/source_document_set_input.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/animal_need_definitions.hpp"
#include "game-assets/world_definitions/lower/authored_staff_and_animal_catalogue_lowering.hpp"
#include "game-assets/world_definitions/lower/modifiable_behavior_facts.hpp"
#include "game-assets/world_definitions/lower/object_selected_ui_broadcast_source_lowering.hpp"
#include "game-assets/world_definitions/lower/small_source_readers.hpp"
#include "game-assets/world_definitions/lower/starting_zoo_animal_need_values.hpp"

namespace {

namespace lower = kelvane_game_assets::world_definitions::lower;
namespace source_document = kelvane_game_assets::source_document;

constexpr std::size_t kMaxDocuments = 16;

void read_behavior_facts(const source_document::OrderedSourceElement& element) {
    lower::BehaviorFactReader reader = lower::read_behavior_facts_of(element);
    std::optional<kelvane_fpk::io::IoError> error;
    while (lower::next_behavior_fact_modification(reader, error)) {
    }
    for (const source_document::OrderedSourceElement& child : element.child_elements())
        read_behavior_facts(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto documents = fuzz_input::parse_source_document_set(
        std::string_view(reinterpret_cast<const char*>(data), size), kMaxDocuments);

    std::vector<const source_document::OrderedSourceDocument*> borrowed;
    for (const auto& document : documents) {
        borrowed.push_back(document.get());
        (void)lower::collect_starting_animal_need_values(*document, document->root);
        read_behavior_facts(document->root);
        lower::WaterLightSampleReader samples{document->root.children};
        std::optional<kelvane_game_assets::terrain::source::WaterConfigurationError> error;
        while (lower::next_water_light_sample(samples, error)) {
        }
    }
    const auto index = lower::resolve_indexed_inherited_binding(borrowed, {});
    if (!index)
        return 0;
    std::vector<lower::SourceDefinition> definitions;
    for (const auto& [key, entry] : *index)
        definitions.push_back(lower::SourceDefinition{key, &*index, entry});

    const lower::ModelSceneTable scenes = {{"models/keeper.nif", "Scenes/Keeper"}};
    for (const lower::SourceDefinition& definition : definitions) {
        (void)lower::lower_animal_need_definitions(definition, lower::kAnimalNeedWords);
        if (const auto* selected = lower::find_source_descendant_element(definition.element(), "entity_selected")) {
            lower::SelectedUiBroadcastReader reader = lower::read_selected_ui_broadcasts(definition, *selected);
            while (lower::next_selected_ui_broadcast(reader)) {
            }
        }
        lower::StaffLookCandidates candidates = lower::collect_staff_look_candidates(definitions, definition.key);
        while (lower::next_staff_look_variant(candidates, scenes)) {
        }
    }
    return 0;
}
