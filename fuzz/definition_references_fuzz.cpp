// The readers that walk a parsed definition document for what it names, over arbitrary bytes: source references,
// binder families, companion tests, presentation file references and trick levels. The first byte picks the
// document path.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/trick_level_reading.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/binder_family_references.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/companion_documents.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/presentation_dependencies.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/source_references.hpp"

namespace world_definitions = kelvane_game_assets::world_definitions;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static constexpr std::array<std::string_view, 3> kPaths = {"entities/units/lion.xml", "AI/Tricks/Jump.xml",
                                                               "ui/bestiary/entries/zebra.maxml"};
    const std::string_view path = kPaths[data[0] % kPaths.size()];
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    auto document = kelvane_game_assets::source_document::parse_source_document(path, bytes);
    if (!document)
        return 0;
    const std::span<const kelvane_game_assets::source_document::OrderedSourceDocument> documents(&*document, 1);
    volatile std::size_t sink = world_definitions::collect_source_references(documents).size();
    sink = sink + world_definitions::collect_binder_family_references(documents).size();
    sink = sink + world_definitions::collect_presentation_file_references(documents).size();
    sink =
        sink + world_definitions::declares_viewing_area(documents) + world_definitions::declares_sky_track(documents);

    world_definitions::BehaviorAuxiliaryErrors diagnostics;
    world_definitions::TrickLevelReader reader{document->root.children, &*document, "fuzzed trick", &diagnostics};
    while (world_definitions::read_trick_level(reader))
        sink = sink + 1;
    sink = sink + diagnostics.size();
    (void)sink;
    return 0;
}
