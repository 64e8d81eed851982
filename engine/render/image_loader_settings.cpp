#include "engine/render/image_loader_settings.hpp"

namespace engine {

tl::expected<void, ImageReinterpretError> apply_image_array_layout(Image& image, const ImageArrayLayout& layout) {
    struct Apply {
        Image& image;
        tl::expected<void, ImageReinterpretError> operator()(const ImageLayerRowCount& l) const {
            return image.reinterpret_stacked_2d_as_array(l.rows);
        }
        tl::expected<void, ImageReinterpretError> operator()(const ImageLayerRowHeight& l) const {
            return image.reinterpret_stacked_2d_as_array(l.pixels == 0 ? 0 : image.height() / l.pixels);
        }
        tl::expected<void, ImageReinterpretError> operator()(const ImageLayerGrid& l) const {
            return image.reinterpret_as_grid(l.columns, l.rows);
        }
        tl::expected<void, ImageReinterpretError> operator()(const ImageLayerCellSize& l) const {
            if (l.width == 0 || l.height == 0)
                return tl::unexpected(ImageReinterpretError::TooFewLayers);
            return image.reinterpret_as_grid(image.width() / l.width, image.height() / l.height);
        }
    };
    return std::visit(Apply{image}, layout);
}

}  // namespace engine
