// The NIF reader over arbitrary bytes: the whole document parse, then the reference and name queries and the
// diagnostic text of every block, as the later stages use them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_diagnostics.hpp"
#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_document.hpp"

namespace nif = kelvane_game_assets::model_source::netimmerse_nif_source;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = nif::parse_nif_header("fuzz.nif", std::span<const std::uint8_t>(data, size));
    if (!document) {
        (void)document.error().display();
        return 0;
    }
    for (const nif::NetImmerseBlock& block : document->blocks) {
        (void)nif::nif_debug_text(block.kind);
        (void)nif::nif_block_name(block.kind);
        for (const nif::NifBlockRef child : nif::nif_node_children_and_effects(block.kind).first) {
            (void)nif::nif_block_by_ref(*document, child);
        }
    }
    for (const nif::NifBlockRef root : document->roots) {
        (void)nif::nif_block_by_ref(*document, root);
    }
    return 0;
}
