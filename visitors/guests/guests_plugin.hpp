// The engine plugin whose build step registers guests.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_visitors::guests {

class GuestsPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_visitors::guests
