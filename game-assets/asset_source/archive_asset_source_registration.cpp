#include "game-assets/asset_source/archive_asset_source_registration.hpp"

#include <array>
#include <utility>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/asset_source/installation_asset_reader.hpp"

namespace kelvane_game_assets::asset_source {

namespace {

struct ExtensionAlias {
    std::string_view asked_for;
    std::string_view archived;
};

constexpr std::array<ExtensionAlias, 2> kImageExtensionAliases = {{{"fpcur", "cur"}, {"fpdds", "dds"}}};

// The path with its final component's extension replaced when it equals `from` exactly; none otherwise.
std::optional<std::string> replace_extension(std::string_view path, std::string_view from, std::string_view to) {
    const auto name = kelvane_fpk::archive::archive_path_file_name(path);
    if (!name)
        return std::nullopt;
    const auto extension = kelvane_fpk::archive::file_name_extension(*name);
    if (!extension || *extension != from)
        return std::nullopt;
    const auto position = static_cast<std::size_t>(extension->data() - path.data());
    std::string result(path.substr(0, position));
    result.append(to);
    result.append(path.substr(position + extension->size()));
    return result;
}

class InstallationAssetWatcher final : public engine::AssetWatcher {};

}  // namespace

tl::expected<ArchiveAssetSourceRegistration, IoError> register_archive_asset_source(
    std::span<const std::filesystem::path> archive_paths) {
    // A path names a parent folder unless it is empty or only a root; a bare file name's parent is the empty path.
    if (archive_paths.empty() || !archive_paths.front().has_relative_path())
        return tl::unexpected(IoError{IoErrorKind::Other, "FPK archive has no installation directory", {}});
    std::filesystem::path installation_folder = archive_paths.front().parent_path();
    auto archives = kelvane_fpk::archive::mount_archives(archive_paths);
    if (!archives)
        return tl::unexpected(std::move(archives.error()));

    InstallationAssetSource source(std::move(installation_folder),
                                   std::make_shared<kelvane_fpk::archive::ArchiveSet>(std::move(*archives)));
    engine::AssetSourceBuilder builder;
    builder.reader = [source] { return make_installation_asset_reader(source); };
    builder.watcher = [slot = source.watcher_sender_slot()](engine::AssetSourceEventSender sender) {
        return capture_asset_source_watcher(slot, std::move(sender));
    };
    return ArchiveAssetSourceRegistration{std::move(builder), std::move(source)};
}

std::unique_ptr<engine::AssetReader> make_installation_asset_reader(const InstallationAssetSource& source) {
    return std::make_unique<InstallationAssetReader>(source);
}

std::unique_ptr<engine::AssetWatcher> capture_asset_source_watcher(const std::shared_ptr<WatcherSenderSlot>& slot,
                                                                   engine::AssetSourceEventSender sender) {
    {
        std::lock_guard lock(slot->mutex);
        slot->sender.reset();
        slot->sender.emplace(std::move(sender));
    }
    return std::make_unique<InstallationAssetWatcher>();
}

std::string archive_image_path_for_asset_path(std::string_view path) {
    for (const ExtensionAlias& alias : kImageExtensionAliases)
        if (auto mapped = replace_extension(path, alias.asked_for, alias.archived))
            return std::move(*mapped);
    return std::string(path);
}

std::optional<std::string> asset_image_alias_for_archive_path(std::string_view path) {
    for (const ExtensionAlias& alias : kImageExtensionAliases)
        if (auto mapped = replace_extension(path, alias.archived, alias.asked_for))
            return mapped;
    return std::nullopt;
}

}  // namespace kelvane_game_assets::asset_source
