// Fuzzes the classic binary model (tqb) reader and, for files it accepts, the lowering of their pieces and the GLB
// encoding. A document must keep its hierarchy in pre-order with parents first, and a GLB must start with its
// header; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game-assets/model/native_model_asset_loading.hpp"
#include "game-assets/model_source/teal_quill_tqb_source/object_block_framing.hpp"

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    using namespace kelvane_game_assets;
    const auto document = model_source::teal_quill_tqb_source::read_tqb_model_document("fuzz.tqb", bytes);
    if (!document)
        return 0;
    for (std::size_t i = 0; i < document->nodes.size(); ++i)
        check(!document->nodes[i].parent || *document->nodes[i].parent < i);
    const auto glb = model::native_model_asset_loading::convert_tqb_model_to_glb("fuzz.tqb", bytes);
    if (glb)
        check(glb->size() >= 20 && (*glb)[0] == 'g' && (*glb)[1] == 'l' && (*glb)[2] == 'T' && (*glb)[3] == 'F');
    return 0;
}
