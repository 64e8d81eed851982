#include "game-assets/texture/compatible_image_asset_path.hpp"

#include <gtest/gtest.h>

namespace {

using kelvane_game_assets::texture::compatible_image_asset_path;

TEST(CompatibleImageAssetPath, RewritesOnlyAFinalCurOrDdsExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"UI\\Cursors\\Arrow.CUR", "ui/cursors/arrow.fpcur"},
        {"textures/Rock.dds", "textures/rock.fpdds"},
        {"textures/rock.DdS", "textures/rock.fpdds"},
        {"textures/rock.ddsx", "textures/rock.ddsx"},
        {"ui/arrow.cu", "ui/arrow.cu"},
        {"UI\\NoDot", "ui/nodot"},
        {"Art.v2\\Rock.dds", "art.v2/rock.fpdds"},
        {"art/rock.tga", "art/rock.tga"},
        {"art/rock.fpdds", "art/rock.fpdds"},
        {"art.dds/readme", "art.dds/readme"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(compatible_image_asset_path(path), expected) << path;
}

}  // namespace
