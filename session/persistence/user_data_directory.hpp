// The user-data folder: profiles, saved zoos, photos, screenshots and exports live below it. Inserted once by the
// application builder before any plugin is added; never created at start-up.
#pragma once

#include <filesystem>

namespace kelvane_session::persistence {

struct UserDataDirectory {
    std::filesystem::path path;
};

}  // namespace kelvane_session::persistence
