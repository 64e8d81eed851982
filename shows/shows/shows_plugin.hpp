// The engine plugin whose build step registers shows.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_shows::shows {

class ShowsPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_shows::shows
