// What the lowering of one user-interface document reads (its context: error label, document, the planner's
// winner maps) and accumulates (its state: native visuals and the ids of every file it depends on), and the
// native visual record it produces.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::ui_document::source::lower {

using kelvane_game_data::stable_id::StableId;

// Key text (scope, NUL, text) to winner text.
using UiWinnerMap = std::map<std::string, std::string>;

// The planner's winner collections for one lowering, in their fixed order [0] to [5].
struct UiWinnerMaps {
    UiWinnerMap image_winners;                 // [0]
    UiWinnerMap unused_winners;                // [1], not read by the reference resolution
    std::set<std::string> no_load_image_keys;  // [2], reference keys
    UiWinnerMap model_winners;                 // [3]
    UiWinnerMap audio_winners;                 // [4]
    UiWinnerMap document_winners;              // [5]: layouts, fragments, roles

    friend bool operator==(const UiWinnerMaps&, const UiWinnerMaps&) = default;
};

// An input-data error of the document being lowered: the context's label, ": " and the message.
struct UiLoweringError {
    std::string text;

    friend bool operator==(const UiLoweringError&, const UiLoweringError&) = default;
};

struct UiLoweringContext {
    std::string label;
    const source_document::OrderedSourceDocument* document = nullptr;
    UiWinnerMaps winners;

    UiLoweringError error(std::string_view message) const;
};

// One lowered visual, fields in the record's order.
struct NativeUiVisual {
    std::array<std::pair<std::uint32_t, float>, 4> region{};
    std::array<std::uint8_t, 4> layout{0, 0, 2, 2};
    StableId image{};
    StableId sound{};
    std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> text_tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<std::uint32_t, 4> reserved{};
    std::uint8_t has_tint = 0;
    std::uint8_t has_text_tint = 0;
    std::uint8_t hit = 0;
    std::uint8_t state = 0;

    friend bool operator==(const NativeUiVisual&, const NativeUiVisual&) = default;
};

struct UiLoweringState {
    std::vector<NativeUiVisual> visuals;
    std::set<StableId> referenced_asset_ids;
    std::set<StableId> cursor_and_hit_test_image_ids;
};

}  // namespace kelvane_game_assets::ui_document::source::lower
