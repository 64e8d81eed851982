// The engine plugin whose build step registers settings.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_settings {

class SettingsPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_settings
