// The engine plugin whose build step registers photos.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_photos {

class PhotosPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_photos
