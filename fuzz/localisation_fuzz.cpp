// The localisation catalogue reader over arbitrary document bytes: parsing, entry collection with rich content and
// message pieces, catalogue building, then formatting every entry's message with a few arguments of each kind.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "game-assets/localization/localization_asset_loading.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-data/localization/catalog_queries_and_formatting.hpp"

namespace {

namespace localization = kelvane_game_assets::localization;
using kelvane_game_data::localization::LocalizedMessageArgument;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    auto document = kelvane_game_assets::source_document::parse_source_document("lang/1033/strings.xml", bytes);
    if (!document)
        return 0;
    localization::LocalizationCatalogues catalogues;
    if (!localization::collect_localization_document(catalogues, *document))
        return 0;
    const std::array<LocalizedMessageArgument, 3> arguments = {LocalizedMessageArgument::text("zebra"),
                                                               LocalizedMessageArgument::integer(-42),
                                                               LocalizedMessageArgument::floating(2.5)};
    for (const auto& [locale, asset] : localization::build_localization_assets(std::move(catalogues))) {
        for (const auto& entry : asset.entries) {
            std::string out;
            kelvane_game_data::localization::format_localized_message_pieces(entry.message_pieces, arguments, out);
        }
    }
    return 0;
}
