#include "engine/asset/asset_id.hpp"

#include <fmt/format.h>

namespace engine {

std::string to_string(const AssetIdValue& value) {
    if (const auto* i = std::get_if<AssetIndex>(&value))
        return fmt::format("{}v{}", i->index, i->generation);
    const auto& u = std::get<AssetUuid>(value);
    return fmt::format("{:016x}{:016x}", u.high, u.low);
}

std::string to_string(const UntypedAssetId& id) {
    return to_string(id.value);
}

}  // namespace engine
