#include "engine/asset/load_state.hpp"

#include <fmt/format.h>

namespace engine {

std::string AssetLoadError::message() const {
    return fmt::format("{}: {}", path, detail);
}

}  // namespace engine
