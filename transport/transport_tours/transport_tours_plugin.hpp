// The engine plugin whose build step registers transport tours.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_transport::transport_tours {

class TransportToursPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_transport::transport_tours
