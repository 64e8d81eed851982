// Turns the references that classic documents make to other files into source paths: relative to the referring
// document's folder or to the installation root, in any letter case, first among the archive winners and then
// among loose installation files. Also the include resolver that the effect compiler calls for every include.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::asset_source {

// The extensions a world scenario's document reference may carry, in the order tried when it has none.
inline constexpr std::array<std::string_view, 16> kScenarioDocumentExtensions = {
    "xml", "dl", "maxml", "fa2", "tsk", "beh", "trk", "old", "tqm", "dat", "dds", "jpg", "jpeg", "png", "bmp", "tga"};
inline constexpr std::array<std::string_view, 3> kEffectIncludeExtensions = {"fx", "fxh", "h"};

struct EffectIncludeFound {
    // The include's normalised source path.
    std::string path;
    // Decoded and patched, ready to compile.
    std::string text;
};

struct EffectIncludeUnresolved {
    std::string including_path;
    std::string include_name;
};

using EffectIncludeResolution = std::variant<EffectIncludeFound, EffectIncludeUnresolved>;

// The normalised installation-relative path of the first loose regular file (not a folder, not a symbolic link)
// among: the trimmed reference from the root, then joined to the including document's folder. None when the
// including path has no parent or nothing qualifies. Any thread.
std::optional<std::string> find_loose_source_relative(const InstallationAssetSource& source,
                                                      std::string_view including_path, std::string_view reference);

// The archive lookup with the scenario document extensions (the stored entry path), else the loose lookup (the
// normalised loose path). Any thread.
std::optional<std::filesystem::path> resolve_source_document_reference(const InstallationAssetSource& source,
                                                                       std::string_view including_path,
                                                                       std::string_view reference);

// Finds, reads, decodes and patches an effect include; on success adds its path to `dependencies`. Every failure
// is unresolved, carrying the including path and the include name (lossily decoded) as received. Any thread.
EffectIncludeResolution resolve_effect_include(const InstallationAssetSource& source,
                                               std::set<std::string>& dependencies, std::string_view including_path,
                                               std::span<const std::byte> include_name);

}  // namespace kelvane_game_assets::asset_source
