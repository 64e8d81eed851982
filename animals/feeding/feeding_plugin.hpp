// The engine plugin whose build step registers feeding.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_animals::feeding {

class FeedingPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_animals::feeding
