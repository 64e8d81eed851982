// Asset identities: a slot index with a generation (made by the asset storage or the asset server), or a fixed
// 128-bit UUID (for constant assets that code refers to by name). A stale index id is detected by its generation.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "engine/ecs/type_info.hpp"

namespace engine {

struct AssetUuid {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend constexpr bool operator==(const AssetUuid&, const AssetUuid&) = default;
    friend constexpr auto operator<=>(const AssetUuid&, const AssetUuid&) = default;
};

struct AssetIndex {
    static constexpr std::uint32_t invalid = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t index = invalid;
    std::uint32_t generation = 0;

    friend constexpr bool operator==(const AssetIndex&, const AssetIndex&) = default;
    friend constexpr auto operator<=>(const AssetIndex&, const AssetIndex&) = default;
};

using AssetIdValue = std::variant<AssetIndex, AssetUuid>;

template <class T>
class AssetId;

// An id together with the asset type it belongs to.
struct UntypedAssetId {
    TypeId type = 0;
    AssetIdValue value;

    bool is_index() const { return std::holds_alternative<AssetIndex>(value); }
    const AssetIndex* index() const { return std::get_if<AssetIndex>(&value); }
    const AssetUuid* uuid() const { return std::get_if<AssetUuid>(&value); }

    // The typed id, or none when the id belongs to another type.
    template <class T>
    std::optional<AssetId<T>> typed() const;

    friend bool operator==(const UntypedAssetId&, const UntypedAssetId&) = default;
};

// "7v2" for index 7, generation 2; 32 hexadecimal digits for a UUID.
std::string to_string(const AssetIdValue& value);
std::string to_string(const UntypedAssetId& id);

template <class T>
class AssetId {
public:
    // An index that is never handed out; no asset is ever stored under it.
    constexpr AssetId() = default;
    constexpr explicit AssetId(AssetIndex index) : value_(index) {}
    constexpr explicit AssetId(AssetUuid uuid) : value_(uuid) {}
    static constexpr AssetId uuid(std::uint64_t high, std::uint64_t low) { return AssetId(AssetUuid{high, low}); }

    constexpr const AssetIdValue& value() const { return value_; }
    const AssetIndex* index() const { return std::get_if<AssetIndex>(&value_); }
    const AssetUuid* uuid() const { return std::get_if<AssetUuid>(&value_); }

    UntypedAssetId untyped() const { return UntypedAssetId{type_id<T>(), value_}; }
    operator UntypedAssetId() const { return untyped(); }

    friend constexpr bool operator==(const AssetId&, const AssetId&) = default;

private:
    AssetIdValue value_{AssetIndex{}};
};

template <class T>
std::optional<AssetId<T>> UntypedAssetId::typed() const {
    if (type != type_id<T>())
        return std::nullopt;
    return std::visit([](const auto& v) { return AssetId<T>(v); }, value);
}

namespace detail {
inline std::size_t hash_asset_id_value(const AssetIdValue& value) {
    if (const auto* i = std::get_if<AssetIndex>(&value))
        return std::hash<std::uint64_t>{}((std::uint64_t{i->index} << 32) | i->generation);
    const auto& u = std::get<AssetUuid>(value);
    return std::hash<std::uint64_t>{}(u.high * 0x9E3779B97F4A7C15ULL ^ u.low) ^ 1;
}
}  // namespace detail

}  // namespace engine

template <>
struct std::hash<engine::UntypedAssetId> {
    std::size_t operator()(const engine::UntypedAssetId& id) const noexcept {
        return engine::detail::hash_asset_id_value(id.value) * 31 + id.type;
    }
};

template <class T>
struct std::hash<engine::AssetId<T>> {
    std::size_t operator()(const engine::AssetId<T>& id) const noexcept {
        return engine::detail::hash_asset_id_value(id.value());
    }
};
