// The whole world-definition lowering over arbitrary bytes: NUL-separated documents, each "path\nxml" (a chunk
// without a line feed is an entity document of its own number), parsed and handed to the lowering entry, which
// lowers the behaviour auxiliary documents of the request, assembles the definition-bearing documents into checked
// tables and decides whether the request is a world definition. Every document of the set is requested in turn.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/source_document_set_input.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/world_definition_source_lowering.hpp"

namespace {

namespace world_definitions = kelvane_game_assets::world_definitions;
namespace source_document = kelvane_game_assets::source_document;

constexpr std::size_t kMaxDocuments = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = fuzz_input::parse_source_document_set(std::string_view(reinterpret_cast<const char*>(data), size),
                                                        kMaxDocuments);
    std::vector<source_document::OrderedSourceDocument> documents;
    documents.reserve(parsed.size());
    for (auto& document : parsed)
        documents.push_back(std::move(*document));

    // Models that seeds name, so fence, gate and support-column pieces resolve their scenes.
    const world_definitions::lower::ModelSceneTable scenes{{"m/a.nif", "scenes/a"}, {"m/b.nif", "scenes/b"}};
    for (const source_document::OrderedSourceDocument& requested : documents) {
        auto lowered = world_definitions::lower_world_definition_source(documents, scenes, requested.path, {1, 2});
        if (lowered)
            if (const auto* asset = std::get_if<world_definitions::WorldDefinitionAsset>(&*lowered))
                (void)world_definitions::world_definition_is_empty(*asset);
    }
    return 0;
}
