// The map-load verification run: loads the map with the given index and logs its result.
#pragma once

#include <cstdint>

#include "engine/app/app.hpp"

namespace kelvane_verification::verification_map_load {

class VerificationMapLoadPlugin final : public engine::Plugin {
public:
    explicit VerificationMapLoadPlugin(std::uint64_t map_index) : map_index_(map_index) {}
    std::uint64_t map_index() const { return map_index_; }
    void build(engine::App& app) override;

private:
    std::uint64_t map_index_;
};

}  // namespace kelvane_verification::verification_map_load
