// The engine plugin whose build step registers progression and the zoo rating.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_progression::progression {

class ProgressionPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_progression::progression
