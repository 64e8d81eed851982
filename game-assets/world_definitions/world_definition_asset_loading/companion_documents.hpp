// Companion documents: the documents a definition is lowered together with although its root document does not
// name them (puzzle managers, the guest manager, show managers, adoption, biomes, abstract staff binders, sky
// tracks, bestiary entries, viewing areas). Each rule is a condition on the documents gathered so far and the
// documents it adds; the gathering applies them at fixed points.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions {

// The document that every gathering with a sky track adds.
inline constexpr std::string_view kRopeTestObjectPath = "entities/transportation/track/ai/testropeobj.xml";

// The companions that the root alone decides, in rule order: the puzzle manager's modes, the guest manager's AI,
// the show manager's timer manager and mixer (when they exist), the adoption documents directly in "xpInfo", the
// biome's automatic placement documents and the staff binder's variants. Any thread.
std::vector<std::string> list_root_companion_documents(const asset_source::InstallationAssetSource& source,
                                                       std::string_view root_path,
                                                       const source_document::OrderedSourceDocument& root);

// For a "TQGBiome" root with an attribute named exactly "name": the archive XML documents directly in
// "biomes/autoplacement/{name trimmed and lower-cased}/", sorted by sort key. Any thread.
std::vector<std::string> list_biome_autoplacement_documents(const asset_source::InstallationAssetSource& source,
                                                            const source_document::OrderedSourceDocument& root);

// For an abstract ("1" or "true") typed binder whose first "types" child holds a "staff" and which sets a placement
// object by event: the archive XML documents named "{root folder}/{root stem}_*.xml", sorted by sort key. Any
// thread.
std::vector<std::string> list_staff_variant_documents(const asset_source::InstallationAssetSource& source,
                                                      std::string_view root_path,
                                                      const source_document::OrderedSourceDocument& root);

// Every archive XML document at any depth below "ui/bestiary/entries/", in listing order. Any thread.
std::vector<std::string> list_bestiary_entry_documents(const asset_source::InstallationAssetSource& source);

// The listed paths whose lookup key begins with `prefix`, has no slash after it and ends with ".xml". Pure.
std::vector<std::string> list_archive_xml_documents_with_prefix(
    std::span<const kelvane_fpk::archive::ArchiveKey> listing, std::string_view prefix);

// Whether the root path lies below "ui/bestiary/entries/" (ASCII case ignored).
bool is_bestiary_entry_root_path(std::string_view root_path);

// Whether some document's root element holds a "FATransportSkyTrack".
bool declares_sky_track(std::span<const source_document::OrderedSourceDocument> documents);

// Whether some document's root has a "types" child with a "ViewingArea" element below it.
bool declares_viewing_area(std::span<const source_document::OrderedSourceDocument> documents);

// The path with slashes for backslashes and ASCII letters lower-cased; companion lists sort stably by it, byte-wise.
std::string source_path_sort_key(std::string_view path);

// Sorts the paths stably by `source_path_sort_key`.
void sort_by_source_path_key(std::vector<std::string>& paths);

}  // namespace kelvane_game_assets::world_definitions
