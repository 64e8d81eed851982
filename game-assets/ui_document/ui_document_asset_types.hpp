// A classic user-interface document (layout, fragment or template collection) as an asset. Its lowered form belongs
// to the user-interface document lowering, which the program does not have yet; no load produces one.
#pragma once

namespace kelvane_game_assets::ui_document {

struct UiDocumentAsset {};

}  // namespace kelvane_game_assets::ui_document
