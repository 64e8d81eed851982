// Binder families: the binder types a typed binder document is built from, listed as element names inside its
// "types"/"entity" declaration. Extracts them and resolves one family name to its document, a file next to the
// referrer or at the top of the installation, or the document that declares the type in the binder directories.
// Also the resolution of a document reference that the whole gathering shares.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/authored_binder_type_index.hpp"

namespace kelvane_game_assets::world_definitions {

struct BinderFamilyReference {
    // The referring document's lookup key.
    std::string document_key;
    // An element name exactly as written.
    std::string family_name;

    friend auto operator<=>(const BinderFamilyReference&, const BinderFamilyReference&) = default;
};

struct BinderFamilyNotFound {
    friend bool operator==(const BinderFamilyNotFound&, const BinderFamilyNotFound&) = default;
};
// The document the family name resolves to as a reference.
struct BinderFamilyDirect {
    std::string path;
    friend bool operator==(const BinderFamilyDirect&, const BinderFamilyDirect&) = default;
};
// The document the authored binder type index names, with the revision of that lookup.
struct BinderFamilyIndexed {
    std::string path;
    std::uint64_t revision = 0;
    friend bool operator==(const BinderFamilyIndexed&, const BinderFamilyIndexed&) = default;
};
using BinderFamilyResolution = std::variant<BinderFamilyNotFound, BinderFamilyDirect, BinderFamilyIndexed>;

// The path text (slashes, letter case kept) of the document a reference names: the archive winner (tried with
// each source document extension when the reference has none; nothing for a reference with another extension),
// else a loose installation file. Any thread.
std::optional<std::string> resolve_document_reference(const asset_source::InstallationAssetSource& source,
                                                      std::string_view referring_path, std::string_view reference);

// Appends the names of every element below `element`, depth first in document order, its own name excluded.
void collect_descendant_element_names(const source_document::OrderedSourceElement& element,
                                      std::vector<std::string>& names);

// For each typed binder document: the names below the first "entity" of its first "types" child, except its own
// binder type. Pure.
std::set<BinderFamilyReference> collect_binder_family_references(
    std::span<const source_document::OrderedSourceDocument> documents);

// NotFound when the name resolves to no document (the index is not asked). Direct when the resolved document is a
// typed binder declaring the name itself; otherwise Indexed when the index names exactly one declaring document,
// else Direct. Read, parse and index failures are absorbed. Any thread.
BinderFamilyResolution resolve_binder_family(const asset_source::InstallationAssetSource& source,
                                             AuthoredBinderTypeIndex& index, std::string_view document_key,
                                             std::string_view family_name);

}  // namespace kelvane_game_assets::world_definitions
