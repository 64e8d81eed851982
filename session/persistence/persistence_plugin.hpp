// The engine plugin whose build step registers profiles, saved zoos and their background input and output.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_session::persistence {

class PersistencePlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_session::persistence
