// The key under which an environment's light, fog and sky documents meet, and the ambient class word.
#include "game-assets/world_definitions/lower/environment/light_rig_key_and_ambient_class.hpp"

#include <gtest/gtest.h>

#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;

TEST(LightRigKeyTest, FileStemWithoutFogAndLightsSuffixes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"environments/arctic.xml", "arctic"},
        {"environments/arcticLights.xml", "arctic"},
        {"lights/arctic_fog.xml", "arctic"},
        {"env/a.b.xml", "a.b"},
        {"x_foglights.xml", "x_fog"},
        {"arcticLightslights.xml", "arctic"},
        {"arctic_fog_fog.xml", "arctic"},
        {"Lights.xml", "default"},
        {".xml", "default"},
        {"dir\\sub\\Arctic.xml", "dir/sub/arctic"},
        {"noextension", "noextension"},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(light_rig_key_of_path(path), stable_id_from_source_key(key)) << path;
}

TEST(AmbientClassTest, ThreeWordsInNormalKeyForm) {
    EXPECT_EQ(parse_ambient_class(" Water "), AmbientClass::Water);
    EXPECT_EQ(parse_ambient_class("AIR"), AmbientClass::Air);
    EXPECT_EQ(parse_ambient_class("ground"), AmbientClass::Ground);
    const auto sky = parse_ambient_class(" Sky");
    ASSERT_FALSE(sky);
    EXPECT_EQ(sky.error().display(), "<world-definition-document>:0..0: unknown ambient class sky");
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
