// Lowering one definition of a set written in the test through the hub, and checking a lowering error.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {

inline tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_through_hub(
    const LoweringSourceSet& set, std::string_view key) {
    static const ModelSceneTable kNoScenes;
    return lower_source_definition(LoweringContext{set.definition(key), set.definitions(), nullptr, &kNoScenes, {}});
}

inline kelvane_game_data::stable_id::StableId key_id(std::string_view key) {
    return kelvane_game_data::stable_id::stable_id_from_source_key(key);
}

// The error's path and message; `path` is the document's lookup key or the placeholder.
inline void expect_lowering_error(const tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError>& lowered,
                                  std::string_view path, std::string_view message, std::string_view context) {
    ASSERT_FALSE(lowered) << context;
    EXPECT_EQ(lowered.error().path, path) << context;
    EXPECT_EQ(lowered.error().message, message) << context;
}

}  // namespace lowering_test
