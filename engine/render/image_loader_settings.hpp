// The settings of loaders that make images: what the decoded pixels become (format, colour space, sampler, usage)
// and, optionally, how the image is cut into the layers of an array image.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include <tl/expected.hpp>

#include "engine/render/image.hpp"
#include "engine/render/render_asset_usages.hpp"

namespace engine {

// Layers stacked from top to bottom: `rows` of them, or as many as rows of `pixels` fit the height.
struct ImageLayerRowCount {
    std::uint32_t rows = 0;
};
struct ImageLayerRowHeight {
    std::uint32_t pixels = 0;
};
// Layers as a grid of cells in row order: `columns` x `rows` of them, or as many cells of the size as fit.
struct ImageLayerGrid {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
};
struct ImageLayerCellSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
using ImageArrayLayout = std::variant<ImageLayerRowCount, ImageLayerRowHeight, ImageLayerGrid, ImageLayerCellSize>;

struct ImageLoaderSettings {
    // Replaces the decoded format (the bytes are kept as they are).
    std::optional<ImageFormat> texture_format;
    // Whether decoded colour is sRGB-encoded.
    bool is_srgb = true;
    ImageSampler sampler;
    RenderAssetUsages asset_usage = RenderAssetUsages::Default;
    std::optional<ImageArrayLayout> array_layout;
};

// Cuts the image into the layout's layers. A size of zero gives no layers and is refused like one layer.
tl::expected<void, ImageReinterpretError> apply_image_array_layout(Image& image, const ImageArrayLayout& layout);

}  // namespace engine
