// The behaviour auxiliary lowering over arbitrary bytes: NUL-separated documents, each "path\nxml"; the first is the
// requested document and the one at "ui/modes/modes.xml", if any, the modes document. A successful result is carried
// into a world definition; every error is rendered.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/source_document_set_input.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_document_lowering.hpp"
#include "game-assets/world_definitions/lower/show_and_training_source_lowering/trick_catalogue_and_fossil_placement_assembly.hpp"

namespace {

namespace world_definitions = kelvane_game_assets::world_definitions;
namespace source_document = kelvane_game_assets::source_document;

constexpr std::size_t kMaxDocuments = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto documents = fuzz_input::parse_source_document_set(
        std::string_view(reinterpret_cast<const char*>(data), size), kMaxDocuments);
    const source_document::OrderedSourceDocument* requested = documents.empty() ? nullptr : documents.front().get();
    const source_document::OrderedSourceDocument* modes = nullptr;
    for (const auto& document : documents) {
        if (source_document::normalized_source_path_string(*document) == "ui/modes/modes.xml") {
            modes = document.get();
            break;
        }
    }
    const auto lowered = world_definitions::lower_behavior_auxiliary_documents(requested, modes);
    if (!lowered) {
        for (const auto& error : lowered.error())
            (void)world_definitions::render_behavior_auxiliary_error_kind(error.kind);
        return 0;
    }
    world_definitions::WorldDefinitionAsset definition;
    (void)world_definitions::lower::assemble_tricks_and_fossil_placement(*lowered, definition);
    return 0;
}
