#include "game/app_builder/user_data_folder.hpp"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace kelvane_game::app_builder {

namespace {
// The roaming application-data folder as the platform names it.
std::optional<std::filesystem::path> roaming_application_data() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg);
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share";
    return std::nullopt;
}
}  // namespace

tl::expected<std::filesystem::path, launch::StartError> roaming_user_data_folder() {
    auto base = roaming_application_data();
    if (!base)
        return tl::unexpected(launch::StartError::other("could not locate the user data directory"));
    return *base / "kelvane";
}

std::filesystem::path verification_user_data_folder() {
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec)
        temp = "/tmp";
    return temp / "kelvane-capture";
}

}  // namespace kelvane_game::app_builder
