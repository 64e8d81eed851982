// What a load produces before the asset server stores it: the value, the labelled sub-assets made beside it, the
// assets it depends on and the paths it read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/asset/asset_path.hpp"
#include "engine/asset/handle.hpp"

namespace engine {

class LoadContext;

namespace detail {

struct ErasedAsset {
    explicit ErasedAsset(TypeId t) : type(t) {}
    virtual ~ErasedAsset() = default;
    TypeId type;
};

template <class T>
struct TypedAsset final : ErasedAsset {
    explicit TypedAsset(T v) : ErasedAsset(type_id<T>()), value(std::move(v)) {}
    T value;
};

struct LabeledAsset {
    std::string label;
    // Strong; keeps the sub-asset's record while the load is in flight.
    UntypedHandle handle;
    std::unique_ptr<ErasedAsset> value;
    // The sub-asset's own dependencies.
    std::vector<UntypedHandle> dependencies;
};

struct LoadedParts {
    // Assets loaded on request of this load (strong handles).
    std::vector<UntypedHandle> dependencies;
    // Paths whose bytes this load read, besides its own: a change to one of them reloads the asset.
    std::vector<AssetPath> loader_dependencies;
    std::vector<LabeledAsset> labeled;
};

}  // namespace detail

// A value with its labelled sub-assets and dependencies, as made by a nested load context or a direct load.
template <class T>
class LoadedAsset {
public:
    explicit LoadedAsset(T value) : value_(std::move(value)) {}

    const T& get() const { return value_; }
    T& get() { return value_; }
    // The value alone; its sub-assets and dependencies are let go.
    T take() && { return std::move(value_); }

    // A labelled sub-asset of type U that this load made, or nullptr.
    template <class U>
    const U* labeled(std::string_view label) const {
        for (const auto& entry : parts_.labeled)
            if (entry.label == label && entry.value->type == type_id<U>())
                return &static_cast<const detail::TypedAsset<U>&>(*entry.value).value;
        return nullptr;
    }

private:
    friend class LoadContext;
    LoadedAsset(T value, detail::LoadedParts parts) : value_(std::move(value)), parts_(std::move(parts)) {}

    T value_;
    detail::LoadedParts parts_;
};

}  // namespace engine
