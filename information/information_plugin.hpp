// The engine plugin whose build step registers information panels and overviews.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_information {

class InformationPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_information
