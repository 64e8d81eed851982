#include "zoo-state/definition_tags/entity_definition_lookup.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "testing/harness/headless_app.hpp"

namespace kelvane_zoo_state::definition_tags {
namespace {

using kelvane_world_state::world_spawn::DefinitionId;

DefinitionTag tag(std::uint8_t n) {
    DefinitionTag out{};
    out[0] = n;
    return out;
}

using TagTable = std::map<DefinitionTag, std::vector<DefinitionTag>>;

struct FakeWorldDefinitions {
    bool ready = true;
    TagTable guests, objects;
};
struct FakeWorldDefinitionAsset {};
struct FakeSpeciesAssets {
    bool ready = true;
    TagTable variants;
};
struct FakeSpeciesAsset {};

std::optional<DefinitionTags> tags_in(const TagTable& table, const DefinitionTag& id) {
    auto it = table.find(id);
    return it == table.end() ? std::nullopt : std::optional<DefinitionTags>(it->second);
}

struct FakeSources {
    using WorldDefinitions = FakeWorldDefinitions;
    using WorldDefinitionAsset = FakeWorldDefinitionAsset;
    using SpeciesAssets = FakeSpeciesAssets;
    using SpeciesAsset = FakeSpeciesAsset;
    using View = const FakeWorldDefinitions*;

    static std::optional<View> borrow_ready_world_definitions(const WorldDefinitions& d,
                                                              const engine::Assets<WorldDefinitionAsset>&) {
        return d.ready ? std::optional<View>(&d) : std::nullopt;
    }
    static std::optional<DefinitionTags> guest_definition_tags(const View& v, const DefinitionTag& id) {
        return tags_in(v->guests, id);
    }
    static std::optional<DefinitionTags> object_definition_tags(const View& v, const DefinitionTag& id) {
        return tags_in(v->objects, id);
    }
    static bool species_ready(const SpeciesAssets& s) { return s.ready; }
    static std::optional<DefinitionTags> species_variant_tags(const SpeciesAssets& s,
                                                              const engine::Assets<SpeciesAsset>&,
                                                              const DefinitionTag& variant) {
        return tags_in(s.variants, variant);
    }
};

using Lookup = BasicEntityDefinitionLookup<FakeSources>;

// The entities asked about and, after each update, the tags the system found for them.
struct Asked {
    std::vector<engine::Entity> entities;
    std::vector<std::vector<DefinitionTag>> tags;
};

void record_tags(Lookup lookup, engine::ResMut<Asked> asked) {
    Asked& out = asked.write();
    out.tags.clear();
    for (engine::Entity e : out.entities) {
        const DefinitionTags tags = entity_definition_tags(lookup, e);
        out.tags.emplace_back(tags.begin(), tags.end());
    }
}

template <class T>
engine::Assets<T> empty_store() {
    return engine::Assets<T>(std::make_shared<engine::AssetHandleProvider>(engine::type_id<T>(), "store"));
}

class EntityDefinitionLookupTest : public ::testing::Test {
protected:
    EntityDefinitionLookupTest() {
        FakeWorldDefinitions definitions;
        definitions.guests[tag(1)] = {tag(11), tag(12)};
        definitions.objects[tag(2)] = {tag(21)};
        FakeSpeciesAssets species;
        species.variants[tag(3)] = {tag(31)};
        auto& world = h.world();
        world.insert_resource(std::move(definitions));
        world.insert_resource(empty_store<FakeWorldDefinitionAsset>());
        world.insert_resource(std::move(species));
        world.insert_resource(empty_store<FakeSpeciesAsset>());
        world.insert_resource(Asked{});
        h.app().add_systems(engine::Update, record_tags);
    }

    engine::Entity mover() { return h.world().spawn(locomotion::NavAgent{}); }

    std::vector<std::vector<DefinitionTag>> tags_of(std::vector<engine::Entity> entities) {
        h.world().resource_mut<Asked>().write().entities = std::move(entities);
        h.update();
        return h.world().resource<Asked>().tags;
    }

    kelvane_testing::harness::HeadlessApp h;
};

using Tags = std::vector<DefinitionTag>;

TEST_F(EntityDefinitionLookupTest, TagsThroughWhicheverIdTheEntityHas) {
    auto& w = h.world();
    const engine::Entity animal = mover(), guest = mover(), object = mover(), animal_and_object = mover(),
                         unknown_guest_with_object = mover(), unknown_object = mover(), no_id = mover();
    w.insert(animal, animal_lifecycle::AnimalVariant{tag(3)});
    w.insert(guest, guests::GuestArchetype{tag(1)});
    w.insert(object, DefinitionId{tag(2)});
    w.insert(animal_and_object, animal_lifecycle::AnimalVariant{tag(3)}, DefinitionId{tag(2)});
    w.insert(unknown_guest_with_object, guests::GuestArchetype{tag(9)}, DefinitionId{tag(2)});
    w.insert(unknown_object, DefinitionId{tag(9)});
    const engine::Entity not_moving = w.spawn(DefinitionId{tag(2)}, guests::GuestArchetype{tag(1)});
    const engine::Entity gone = mover();
    w.despawn(gone);

    EXPECT_EQ(tags_of({animal, guest, object, animal_and_object, unknown_guest_with_object, unknown_object, no_id,
                       not_moving, gone}),
              (std::vector<Tags>{{tag(31)}, {tag(11), tag(12)}, {tag(21)}, {tag(31)}, {}, {}, {}, {}, {}}));
}

TEST_F(EntityDefinitionLookupTest, ReadinessOfEachSource) {
    auto& w = h.world();
    const engine::Entity animal = mover(), guest = mover(), object = mover();
    w.insert(animal, animal_lifecycle::AnimalVariant{tag(3)});
    w.insert(guest, guests::GuestArchetype{tag(1)});
    w.insert(object, DefinitionId{tag(2)});

    // Before the world definitions are ready, guests and objects have no tags; animals depend only on species.
    w.resource_mut<FakeWorldDefinitions>().write().ready = false;
    EXPECT_EQ(tags_of({animal, guest, object}), (std::vector<Tags>{{tag(31)}, {}, {}}));
    w.resource_mut<FakeWorldDefinitions>().write().ready = true;

    w.resource_mut<FakeSpeciesAssets>().write().ready = false;
    EXPECT_EQ(tags_of({animal, guest, object}), (std::vector<Tags>{{}, {tag(11), tag(12)}, {tag(21)}}));

    w.remove_resource<FakeSpeciesAssets>();
    w.remove_resource<engine::Assets<FakeWorldDefinitionAsset>>();
    EXPECT_EQ(tags_of({animal, guest, object}), (std::vector<Tags>{{}, {}, {}}));
}

}  // namespace
}  // namespace kelvane_zoo_state::definition_tags
