// Which typed binder document declares a binder type. Documents name binder types instead of files (binder
// families, gate collision types); the index maps each declared type to the documents in the game context's binder
// directories that declare it. Built lazily per archive revision and shared by every world-definition load of one
// loader.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::world_definitions {

struct AuthoredBinderTypeIndexContents {
    // The archive revision the index was built for.
    std::uint64_t revision = 0;
    // Binder type (`normalize_source_key` form) to the listed paths of the documents declaring it, in discovery
    // order; never an empty list.
    std::map<std::string, std::vector<std::string>> by_type;
};

// Lookups from concurrent loads serialise on the mutex; a rebuild runs entirely under it. Lock order: the index
// mutex first, the archive set's lock second.
struct AuthoredBinderTypeIndex {
    std::mutex mutex;
    // Absent until the first lookup builds it.
    std::optional<AuthoredBinderTypeIndexContents> contents;
};

struct AuthoredBinderTypeDocument {
    // The declaring document's path as listed.
    std::string path;
    // The archive revision sampled when the lookup started.
    std::uint64_t revision = 0;
};

// The one document declaring `type_name` (both sides in `normalize_source_key` form). Rebuilds the index first when
// it is absent or was built for another archive revision; a failed rebuild (the game context unreadable or
// malformed) is returned and leaves the old index in place. A candidate document that cannot be read or parsed is
// logged and left out, so one broken binder document costs only the types it declares. Fails with not-found
// "{referring key} references missing authored binder type {name}" or invalid-data "{referring key} references
// ambiguous authored binder type {name}". Any thread.
tl::expected<AuthoredBinderTypeDocument, kelvane_fpk::io::IoError> find_authored_binder_type_document(
    AuthoredBinderTypeIndex& index, const asset_source::InstallationAssetSource& source, std::string_view referring_key,
    std::string_view type_name);

}  // namespace kelvane_game_assets::world_definitions
