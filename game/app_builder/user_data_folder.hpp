// Where the player's data lives: the roaming application-data folder joined with "kelvane" (on Linux the XDG data
// home, else ~/.local/share); verification runs use the temporary folder joined with "kelvane-capture".
#pragma once

#include <filesystem>

#include <tl/expected.hpp>

#include "game/launch/start_error.hpp"

namespace kelvane_game::app_builder {

tl::expected<std::filesystem::path, launch::StartError> roaming_user_data_folder();
std::filesystem::path verification_user_data_folder();

}  // namespace kelvane_game::app_builder
