// Which archive entries are world-definition documents and in which order they load: entity documents directly in
// the binder directories that the game context declares, and a fixed list of configuration, AI, user-interface
// and world documents; one bestiary entry stands for all of them; the time keeper loads first, then the other
// configuration documents, then the rest.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::world_definitions {

// Directory keys, ordered and compared by path components.
using BinderDirectorySet = std::set<kelvane_fpk::archive::ArchiveKey>;

inline constexpr std::string_view kGameContextDocumentPath = "config/gamectxt.xml";

// The `path` of every child element of the game context's `TQBinderRoot` elements, resolved and in key form.
// Fails with the read error unchanged, with InvalidData and the parse error for a malformed document, and with
// InvalidData "game context binder directory has no path" for a child without one; never with a partial set.
// Any thread.
tl::expected<BinderDirectorySet, kelvane_fpk::io::IoError> read_game_context_binder_directories(
    const asset_source::InstallationAssetSource& installation);

// Whether a listing entry is a world-definition document: an extension among dl, maxml, old, trk, xml, fa2; not the
// rope test object; a file directly inside a binder directory, or a key admitted by the fixed rules. Pure.
bool is_world_definition_document(std::string_view path, const BinderDirectorySet& binder_directories);

// Advances `entry` to the next listing entry that is a world-definition document and returns it (leaving `entry`
// after it), or nothing when the listing is exhausted.
std::optional<std::string_view> next_world_definition_document(
    std::span<const kelvane_fpk::archive::ArchiveKey>::iterator& entry,
    std::span<const kelvane_fpk::archive::ArchiveKey>::iterator end, const BinderDirectorySet& binder_directories);

// The key is at least 20 bytes long and begins with "ui/bestiary/entries/".
bool is_bestiary_entry_document_path(std::string_view path);

// False only for a bestiary entry other than the chosen one (compared by path components); true for an empty path.
bool keep_world_definition_document(std::optional<std::string_view> chosen_bestiary_entry, std::string_view path);

// The document list of a listing: the documents in listing order, all bestiary entries but the one with the
// smallest key left out, stably sorted by precedence class. Pure.
std::vector<std::string> build_world_definition_document_list(std::span<const kelvane_fpk::archive::ArchiveKey> listing,
                                                              const BinderDirectorySet& binder_directories);

}  // namespace kelvane_game_assets::world_definitions
