// One localisation document becomes the catalogue of its locale: every "LOC_STRING" element at any depth below the
// root becomes an entry with its plain text, message pieces, rich-content nodes and style summary, keyed by the
// stable id of its normalised "_locID". The loader keeps the English catalogue of the document.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/localization/localization_asset_types.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::localization {

using kelvane_fpk::io::IoError;

// Locale text to the locale's entries by key; built by one load and consumed by `build_localization_assets`.
using LocalizationCatalogues = std::map<std::string, std::map<StableId, LocalizedEntry>>;

// An entry while its content is walked.
struct LocalizedEntryBuilder {
    std::string source_key;
    std::string text;
    std::vector<LocalizedRichNode> rich_nodes;
};

// Adds one document's entries to the catalogue of the locale its path names; a later entry with the same key
// replaces an earlier one. Failures (invalid data): "localization path {} has no recognized locale",
// "{} contains LOC_STRING without _locID", "localized rich content contains more than u32::MAX nodes",
// "localized text contains more than 256 format arguments".
tl::expected<void, IoError> collect_localization_document(LocalizationCatalogues& catalogues,
                                                          const source_document::OrderedSourceDocument& document);

// Appends the entries found in and below `element`, in document order. A "LOC_STRING" is an entry; its content is
// not searched for further entries.
tl::expected<void, IoError> collect_localized_entries(const source_document::OrderedSourceDocument& document,
                                                      const source_document::OrderedSourceElement& element,
                                                      std::vector<LocalizedEntry>& entries);

// Walks content nodes into the builder's text and rich nodes; `parent` is the enclosing element's node.
tl::expected<void, IoError> parse_localized_rich_content(std::span<const source_document::OrderedSourceNode> nodes,
                                                         LocalizedEntryBuilder& builder,
                                                         std::optional<std::uint32_t> parent);

// Appends a run unchanged when it holds no tab, line feed or carriage return; otherwise its trimmed, non-empty
// lines, each after one space unless `out` is empty or already ends in white space.
void append_localized_text_run(std::string& out, std::string_view run);

// "cell" is Cell; "img" and "image" Image; "p", "br" and "linebreak" LineBreak; any other name Inline (ASCII case
// ignored).
LocalizedRichNodeKind classify_localized_rich_element(std::string_view name);

// The reference trimmed, with "/" separators, ASCII lower-cased, cut at its last "." and given ".dds".
std::string localized_image_dds_path(std::string_view reference);

// The message pieces of an entry's text: literals, "%name%" and printf-style placeholders, "%%" as "%".
tl::expected<std::vector<LocalizedMessagePiece>, IoError> parse_localized_message_pieces(std::string_view text);

// The month-year pieces of a format such as "MMMM yyyy": runs of "M" and "y", quoted literals.
std::vector<MonthYearFormatPiece> parse_month_year_format(std::string_view format);

// The presentation summary of an entry's rich nodes.
LocalizedTextStyle summarize_localized_text_style(std::span<const LocalizedRichNode> nodes);

// Consumes the map: (locale, catalogue) pairs in ascending locale order, entries in key order.
std::vector<std::pair<std::string, LocalizationAsset>> build_localization_assets(LocalizationCatalogues catalogues);

}  // namespace kelvane_game_assets::localization

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::localization::localization_asset_loading {

// Reads one localisation document and keeps its English catalogue ("source document contains no English
// localization" when it has none). No state; loads run on any thread.
class LocalizationAssetLoader final : public engine::AssetLoader<LocalizationAsset> {
public:
    std::vector<std::string> extensions() const override { return {"xml"}; }
    tl::expected<LocalizationAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                                   engine::LoadContext& context) const override;
};

}  // namespace kelvane_game_assets::localization::localization_asset_loading

namespace kelvane_game_assets::localization {
using localization_asset_loading::LocalizationAssetLoader;
}  // namespace kelvane_game_assets::localization
