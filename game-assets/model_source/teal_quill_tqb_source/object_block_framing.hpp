// Reads a whole classic binary model (tqb): checks its magic, follows the object blocks from header to header,
// dispatches each to its reader, then cross-checks the logical meshes and walks the trailing node hierarchy.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <tl/expected.hpp>

#include "game-assets/model_source/teal_quill_tqb_source/tqb_model_document_types.hpp"

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {

inline constexpr std::uint64_t kTqbFirstBlockOffset = 88;
inline constexpr std::uint64_t kTqbBlockHeaderSize = 76;

// All or nothing: the first failure is returned and nothing partial. Pure; may be called from any thread.
tl::expected<TqbModelDocument, NativeModelSourceError> read_tqb_model_document(std::string source_path,
                                                                               std::span<const std::uint8_t> bytes);

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
