#include "zoo-state/staff/staff_presentation_variant_selection.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ecs/command_queue.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/world.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "world-state/world_spawn/prefab_presentation_types.hpp"
#include "world-state/world_spawn/prefab_texture_replacements.hpp"

namespace kelvane_zoo_state::staff {
namespace {

using kelvane_world_state::world_spawn::PendingModelJointAttachment;
using kelvane_world_state::world_spawn::PrefabPresentation;
using kelvane_world_state::world_spawn::PrefabTextureReplacements;

StaffPresentationId pid(std::uint8_t n) {
    StaffPresentationId out{};
    out[0] = n;
    return out;
}

// Staff definitions and the dependency ids that resolve; a resolved id n gives the asset id (0, n).
class FakeDefinitions final : public StaffPresentationDefinitions {
public:
    std::map<StaffPresentationId, StaffDefinitionPresentation> by_id, by_secondary_id;
    std::set<StaffPresentationId> scenes, textures;

    std::optional<StaffDefinitionPresentation> find_staff_definition(const StaffPresentationId& id) const override {
        auto it = by_id.find(id);
        return it == by_id.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<StaffDefinitionPresentation> find_staff_definition_by_secondary_id(
        const StaffPresentationId& id) const override {
        auto it = by_secondary_id.find(id);
        return it == by_secondary_id.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<ScenePrefabHandle> load_demand_loaded_dependency_scene_prefab(
        const StaffPresentationId& id) const override {
        if (!scenes.contains(id))
            return std::nullopt;
        return ScenePrefabHandle::weak(
            engine::AssetId<kelvane_game_assets::scene_prefab::ScenePrefabAsset>::uuid(0, id[0]));
    }
    std::optional<TextureHandle> load_demand_loaded_dependency_texture(const StaffPresentationId& id) const override {
        if (!textures.contains(id))
            return std::nullopt;
        return TextureHandle::weak(engine::AssetId<engine::Image>::uuid(0, id[0]));
    }
};

std::uint64_t texture_number(const TextureHandle& handle) {
    return handle.id().uuid()->low;
}

// The (texture name, texture id number) pairs a variant yields for a seed.
std::vector<std::pair<std::string, std::uint64_t>> texture_pairs(const StaffPresentationVariant& variant,
                                                                 std::uint64_t seed,
                                                                 const FakeDefinitions& definitions) {
    std::vector<std::pair<std::string, std::uint64_t>> out;
    auto stream = staff_texture_replacements(variant, seed, definitions);
    while (auto pair = next_staff_texture_replacement(stream))
        out.emplace_back(pair->first, texture_number(pair->second));
    return out;
}

StaffTextureChoice choice(float weight, std::vector<std::uint8_t> textures, const std::string& name = "skin") {
    StaffTextureChoice c;
    c.weight = weight;
    for (std::uint8_t t : textures)
        c.replacements.push_back({name, pid(t)});
    return c;
}

TEST(StaffPresentationVariants, DefinitionByEitherId) {
    FakeDefinitions definitions;
    const StaffPresentationVariant keeper;
    definitions.by_id[pid(1)] = {std::span(&keeper, 1), pid(10)};
    definitions.by_secondary_id[pid(2)] = {{}, pid(20)};
    definitions.by_secondary_id[pid(1)] = {{}, pid(30)};

    EXPECT_EQ(find_staff_definition_by_either_id(definitions, pid(1))->default_name_pool, pid(10));
    EXPECT_EQ(find_staff_definition_by_either_id(definitions, pid(2))->default_name_pool, pid(20));
    EXPECT_FALSE(find_staff_definition_by_either_id(definitions, pid(3)));
}

TEST(StaffPresentationVariants, SeededPickIsEvenAndRepeatable) {
    FakeDefinitions definitions;
    std::vector<StaffPresentationVariant> variants(3);
    for (std::uint8_t i = 0; i < 3; ++i) {
        variants[i].body_scene = pid(40 + i);
        definitions.scenes.insert(pid(40 + i));
    }
    const StaffDefinitionPresentation three{variants};

    std::map<const StaffPresentationVariant*, int> picks;
    for (std::uint64_t seed = 0; seed < 3000; ++seed) {
        auto picked = pick_seeded_presentation_variant(three, seed, definitions);
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->body_scene.id().uuid()->low, picked->variant->body_scene[0]);
        EXPECT_EQ(pick_seeded_presentation_variant(three, seed, definitions)->variant, picked->variant);
        ++picks[picked->variant];
    }
    ASSERT_EQ(picks.size(), 3U);
    for (const auto& [variant, count] : picks)
        EXPECT_NEAR(count, 1000, 120);

    const StaffDefinitionPresentation one{std::span(variants).first(1)};
    for (std::uint64_t seed : {0ULL, 1ULL, ~0ULL})
        EXPECT_EQ(pick_seeded_presentation_variant(one, seed, definitions)->variant, &variants[0]);
    EXPECT_FALSE(pick_seeded_presentation_variant(StaffDefinitionPresentation{}, 5, definitions));

    definitions.scenes.clear();
    EXPECT_FALSE(pick_seeded_presentation_variant(one, 0, definitions)) << "a body scene that does not resolve";
}

TEST(StaffPresentationVariants, WeightedTextureChoices) {
    FakeDefinitions definitions;
    for (std::uint8_t t = 1; t < 10; ++t)
        definitions.textures.insert(pid(t));

    // Weights 1 and 3: about a quarter and three quarters; a zero weight in front is never chosen.
    StaffPresentationVariant weighted;
    weighted.texture_slots = {StaffTextureSlot{{choice(0.0f, {1}), choice(1.0f, {2}), choice(3.0f, {3})}}};
    std::map<std::uint64_t, int> counts;
    for (std::uint64_t seed = 0; seed < 4000; ++seed) {
        auto pairs = texture_pairs(weighted, seed, definitions);
        ASSERT_EQ(pairs.size(), 1U);
        EXPECT_EQ(texture_pairs(weighted, seed, definitions), pairs) << "same seed, same choice";
        ++counts[pairs[0].second];
    }
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[2], 1000, 150);
    EXPECT_NEAR(counts[3], 3000, 150);

    // All weights zero: the draw never drops below zero, so the last choice is taken.
    StaffPresentationVariant zero;
    zero.texture_slots = {StaffTextureSlot{{choice(0.0f, {4}), choice(0.0f, {5})}}};
    for (std::uint64_t seed = 0; seed < 50; ++seed)
        EXPECT_EQ(texture_pairs(zero, seed, definitions),
                  (std::vector<std::pair<std::string, std::uint64_t>>{{"skin", 5}}));
}

TEST(StaffPresentationVariants, UnresolvedTexturesDoNotShiftLaterSlots) {
    StaffPresentationVariant variant;
    variant.texture_slots = {
        StaffTextureSlot{{choice(1.0f, {1, 2}, "shirt")}},
        StaffTextureSlot{{choice(1.0f, {3}, "hat"), choice(1.0f, {4}, "hat"), choice(1.0f, {5}, "hat")}},
    };
    // A slot without choices (the definitions never author one) yields nothing but still takes its draw.
    StaffPresentationVariant with_empty_slot = variant;
    with_empty_slot.texture_slots.insert(with_empty_slot.texture_slots.begin() + 1, StaffTextureSlot{});
    FakeDefinitions all, partial, later_only;
    all.textures = {pid(1), pid(2), pid(3), pid(4), pid(5)};
    partial.textures = {pid(2), pid(3), pid(4), pid(5)};
    later_only.textures = {pid(3), pid(4), pid(5)};

    std::set<std::uint64_t> hats;
    for (std::uint64_t seed = 0; seed < 64; ++seed) {
        const auto full = texture_pairs(variant, seed, all);
        ASSERT_EQ(full.size(), 3U);
        EXPECT_EQ(full[0], (std::pair<std::string, std::uint64_t>{"shirt", 1}));
        EXPECT_EQ(full[1], (std::pair<std::string, std::uint64_t>{"shirt", 2}));
        // An unresolved replacement is skipped; a slot yielding nothing still takes its draw.
        EXPECT_EQ(texture_pairs(variant, seed, partial),
                  (std::vector<std::pair<std::string, std::uint64_t>>{full[1], full[2]}));
        EXPECT_EQ(texture_pairs(variant, seed, later_only),
                  (std::vector<std::pair<std::string, std::uint64_t>>{full[2]}));
        const auto skipped = texture_pairs(with_empty_slot, seed, all);
        ASSERT_EQ(skipped.size(), 3U);
        EXPECT_EQ(skipped[0], full[0]);
        hats.insert(full[2].second);
    }
    EXPECT_EQ(hats.size(), 3U);
}

class StaffPresentationApply : public ::testing::Test {
protected:
    void apply(const StaffPresentationVariant& variant, std::uint64_t seed) {
        engine::CommandQueue queue;
        engine::Commands commands(world, queue);
        apply_staff_presentation_variant(commands, staff, variant, seed, definitions);
        queue.apply(world);
    }
    std::vector<engine::Entity> heads() {
        std::vector<engine::Entity> out;
        if (const auto* children = world.get<engine::Children>(staff))
            for (engine::Entity child : *children)
                if (world.get<StaffAttachedHead>(child) != nullptr)
                    out.push_back(child);
        return out;
    }

    engine::World world;
    engine::Entity staff = world.spawn();
    FakeDefinitions definitions;
};

TEST_F(StaffPresentationApply, GivesTheVariantsLook) {
    definitions.scenes = {pid(50)};
    definitions.textures = {pid(1)};
    StaffPresentationVariant variant;
    variant.animation_set = pid(9);
    variant.head_joint = "Bip01 Head";
    variant.head_scene = pid(50);
    variant.texture_slots = {StaffTextureSlot{{choice(1.0f, {1}, "face")}}};
    apply(variant, 77);

    EXPECT_EQ(world.get<StaffModelAnimationSet>(staff)->animation_set, pid(9));
    const auto* textures = world.get<PrefabTextureReplacements>(staff);
    ASSERT_NE(textures, nullptr);
    ASSERT_EQ(textures->replacements.size(), 1U);
    EXPECT_EQ(textures->replacements[0].first, "face");

    const auto head = heads();
    ASSERT_EQ(head.size(), 1U);
    EXPECT_EQ(world.get<engine::ChildOf>(head[0])->parent, staff);
    EXPECT_EQ(world.get<PrefabPresentation>(head[0])->scene.id().uuid()->low, 50U);
    EXPECT_EQ(world.get<PendingModelJointAttachment>(head[0])->joint.value, "Bip01 Head");
    EXPECT_EQ(world.get<PendingModelJointAttachment>(head[0])->instance, staff);
    EXPECT_EQ(*world.get<engine::Visibility>(head[0]), engine::Visibility::Inherited);
    const engine::Transform* transform = world.get<engine::Transform>(head[0]);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->translation, glm::vec3(0.0f));
    EXPECT_EQ(transform->scale, glm::vec3(1.0f));
}

TEST_F(StaffPresentationApply, HeadNeedsAJointAndAResolvedScene) {
    definitions.scenes = {pid(50)};
    StaffPresentationVariant no_joint;
    no_joint.head_scene = pid(50);
    apply(no_joint, 1);
    EXPECT_TRUE(heads().empty());

    StaffPresentationVariant unresolved;
    unresolved.head_joint = "Bip01 Head";
    unresolved.head_scene = pid(51);
    apply(unresolved, 1);
    EXPECT_TRUE(heads().empty());
    EXPECT_NE(world.get<StaffModelAnimationSet>(staff), nullptr);
}

TEST_F(StaffPresentationApply, NoTexturePairLeavesExistingReplacementsAlone) {
    PrefabTextureReplacements earlier;
    earlier.replacements.emplace_back("old", TextureHandle{});
    world.insert(staff, std::move(earlier));

    StaffPresentationVariant variant;
    variant.texture_slots = {StaffTextureSlot{{choice(1.0f, {7})}}};  // texture 7 never resolves
    apply(variant, 3);
    ASSERT_EQ(world.get<PrefabTextureReplacements>(staff)->replacements.size(), 1U);
    EXPECT_EQ(world.get<PrefabTextureReplacements>(staff)->replacements[0].first, "old");
}

}  // namespace
}  // namespace kelvane_zoo_state::staff
