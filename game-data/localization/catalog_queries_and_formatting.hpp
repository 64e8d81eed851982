// The read side of the localisation catalogues: the text, rich content and style of a key through the precedence
// index, month names, money with the localised currency symbol, and messages with their arguments filled in.
// Catalogues (`LocalizationAsset`) and the precedence index (`LocalizationPrecedenceIndex`) belong to the asset
// loaders, which sit above this component, so the operations that read them are templates instantiated by each
// calling component. Queries run inside systems with shared access to the index and the asset collection, take no
// locks of their own, never log, and answer "none" for missing keys and unloaded catalogues; returned texts and
// records are borrowed from the catalogue.
//
// What the templates read: `Index::providers` (ordered map from `StableId` to `engine::Handle<Asset>`),
// `Index::handles` (vector of `engine::Handle<Asset>`, later outranks earlier), `Index::listing_revision`
// (optional), `Index::needs_rebuild` (bool); `Asset::entries` (sorted by `key` in `StableId` order, each with
// `key`, `text`, `message_pieces`, `rich_nodes` and `style`).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "game-data/localization/localized_message_types.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_data::localization {

using stable_id::StableId;

// The two things every query through the index reads.
template <class Index, class Asset>
struct LocalizationLookup {
    const Index& index;
    const engine::Assets<Asset>& assets;
};

template <class Index, class Asset>
LocalizationLookup(const Index&, const engine::Assets<Asset>&) -> LocalizationLookup<Index, Asset>;

// One message argument; its kind is the alternative held (Text, Integer, Float in `LocalizedArgumentKind` order).
struct LocalizedMessageArgument {
    std::variant<std::string_view, std::int64_t, double> value;

    static LocalizedMessageArgument text(std::string_view text) { return {text}; }
    static LocalizedMessageArgument integer(std::int64_t value) { return {value}; }
    static LocalizedMessageArgument floating(double value) { return {value}; }

    LocalizedArgumentKind kind() const noexcept { return static_cast<LocalizedArgumentKind>(value.index()); }
};

enum class LocalizedMessageStatusKind : std::uint8_t {
    NotFound,
    Formatted,
    MissingArgument,
    ArgumentKindMismatch,
    // Reserved for writers that can fail; appending to a `std::string` never does.
    WriteFailed,
};

// The outcome of message formatting; `argument_index` names the placeholder's argument for MissingArgument,
// ArgumentKindMismatch and WriteFailed, and is 0 otherwise.
struct LocalizedMessageStatus {
    LocalizedMessageStatusKind kind = LocalizedMessageStatusKind::NotFound;
    std::uint8_t argument_index = 0;

    friend bool operator==(const LocalizedMessageStatus&, const LocalizedMessageStatus&) = default;
};

// ---- operations on one catalogue ----

// The entry with exactly that key (binary search over the sorted entries), or nullptr.
template <class Asset>
auto find_catalog_entry(const Asset& catalog, const StableId& key) -> decltype(&catalog.entries.front()) {
    const auto it = std::lower_bound(catalog.entries.begin(), catalog.entries.end(), key,
                                     [](const auto& entry, const StableId& wanted) { return entry.key < wanted; });
    if (it == catalog.entries.end() || !(it->key == key))
        return nullptr;
    return &*it;
}

template <class Asset>
std::optional<std::string_view> find_catalog_text(const Asset& catalog, const StableId& key) {
    if (const auto* entry = find_catalog_entry(catalog, key))
        return std::string_view(entry->text);
    return std::nullopt;
}

// The key "locale:january" to "locale:december" of months 1 to 12; nothing for any other month.
std::optional<StableId> localized_month_key(std::uint32_t month);

template <class Asset>
std::optional<std::string_view> localized_month_name_in_catalog(const Asset& catalog, std::uint32_t month) {
    const std::optional<StableId> key = localized_month_key(month);
    if (!key)
        return std::nullopt;
    return find_catalog_text(catalog, *key);
}

// ---- operations through the precedence index ----

// The catalogue the index names for the key; nullptr when the key has no provider or its catalogue is not loaded.
template <class Index, class Asset>
const Asset* find_localization_catalog_for_key(const LocalizationLookup<Index, Asset>& lookup, const StableId& key) {
    const auto provider = lookup.index.providers.find(key);
    if (provider == lookup.index.providers.end())
        return nullptr;
    return lookup.assets.get(provider->second.id());
}

// The entry of the key in the catalogue the index names; no fallback to other catalogues.
template <class Index, class Asset>
auto find_localized_entry(const LocalizationLookup<Index, Asset>& lookup, const StableId& key)
    -> decltype(find_catalog_entry(std::declval<const Asset&>(), key)) {
    const Asset* catalog = find_localization_catalog_for_key(lookup, key);
    return catalog ? find_catalog_entry(*catalog, key) : nullptr;
}

template <class Index, class Asset>
std::optional<std::string_view> find_localized_text(const LocalizationLookup<Index, Asset>& lookup,
                                                    const StableId& key) {
    if (const auto* entry = find_localized_entry(lookup, key))
        return std::string_view(entry->text);
    return std::nullopt;
}

template <class Index, class Asset>
auto find_localized_rich_nodes(const LocalizationLookup<Index, Asset>& lookup, const StableId& key)
    -> decltype(&find_localized_entry(lookup, key)->rich_nodes) {
    const auto* entry = find_localized_entry(lookup, key);
    return entry ? &entry->rich_nodes : nullptr;
}

template <class Index, class Asset>
auto find_localized_text_style(const LocalizationLookup<Index, Asset>& lookup, const StableId& key)
    -> decltype(&find_localized_entry(lookup, key)->style) {
    const auto* entry = find_localized_entry(lookup, key);
    return entry ? &entry->style : nullptr;
}

// The month's text from the highest-precedence loaded catalogue that has it (the providers map is not used).
template <class Index, class Asset>
std::optional<std::string_view> find_localized_month_name(const LocalizationLookup<Index, Asset>& lookup,
                                                          std::uint32_t month) {
    const std::optional<StableId> key = localized_month_key(month);
    if (!key)
        return std::nullopt;
    for (auto handle = lookup.index.handles.rbegin(); handle != lookup.index.handles.rend(); ++handle) {
        if (const Asset* catalog = lookup.assets.get(handle->id())) {
            if (auto text = find_catalog_text(*catalog, *key))
                return text;
        }
    }
    return std::nullopt;
}

// ---- formatting ----

// Appends the amount: "-" for a negative amount, the symbol, the whole units with "," between groups of three
// digits, and with `show_cents` "." and two digits of cents (without, cents are dropped, not rounded).
void format_money_cents(std::string_view currency_symbol, std::int64_t cents, bool show_cents, std::string& out);

// Appends the whole dollars of the amount, cents dropped toward zero ("-$2" for -250, "$0" for -99, "$1,005" for
// 100500).
void write_cents_as_whole_dollars(std::string& out, std::int64_t cents);

// The key "locale:currency_symbol".
StableId localized_currency_symbol_key();

// Appends the amount with the symbol the index gives "locale:currency_symbol", or "$" without one.
template <class Index, class Asset>
void append_localized_money(const LocalizationLookup<Index, Asset>& lookup, std::int64_t cents, bool show_cents,
                            std::string& out) {
    const std::optional<std::string_view> symbol = find_localized_text(lookup, localized_currency_symbol_key());
    format_money_cents(symbol.value_or("$"), cents, show_cents, out);
}

// Appends the pieces with the arguments filled in and stops at the first placeholder that cannot be filled; what
// was appended before it stays. Floats are written in their shortest round-trip form without exponent ("2.5",
// "3", "NaN", "inf", "-inf"); integers as plain decimal.
LocalizedMessageStatus format_localized_message_pieces(std::span<const LocalizedMessagePiece> pieces,
                                                       std::span<const LocalizedMessageArgument> arguments,
                                                       std::string& out);

// Appends the key's message from the catalogue the index names; NotFound (nothing appended) when there is none.
template <class Index, class Asset>
LocalizedMessageStatus format_localized_message_with_currency(const LocalizationLookup<Index, Asset>& lookup,
                                                              const StableId& key,
                                                              std::span<const LocalizedMessageArgument> arguments,
                                                              std::string& out) {
    const auto* entry = find_localized_entry(lookup, key);
    if (!entry)
        return LocalizedMessageStatus{LocalizedMessageStatusKind::NotFound, 0};
    return format_localized_message_pieces(entry->message_pieces, arguments, out);
}

// ---- readiness ----

// True while a key that is missing may still appear, false when it never will: pending while the listing or the
// rebuild is outstanding or any catalogue is neither in the collection nor failed. A failed catalogue counts as
// finished (the index is rebuilt without it), so it neither holds readiness back nor ends the wait for the others.
// Takes the server's read lock once per load-state lookup.
template <class Index, class Asset>
bool localization_catalogs_pending(const Index& index, const engine::AssetServer& server,
                                   const engine::Assets<Asset>& assets) {
    if (!index.listing_revision.has_value() || index.needs_rebuild)
        return true;
    return std::any_of(index.handles.begin(), index.handles.end(), [&](const auto& handle) {
        if (assets.get(handle.id()) != nullptr)
            return false;
        // Identifier handles have no load state: they are waited for until they are in the collection.
        return handle.id().index() == nullptr ||
               server.load_state(handle.id().untyped()).kind != engine::LoadStateKind::Failed;
    });
}

}  // namespace kelvane_game_data::localization
