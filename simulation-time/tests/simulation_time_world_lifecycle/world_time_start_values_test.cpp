#include <gtest/gtest.h>

#include "simulation-time/simulation_time_world_lifecycle/world_time_start_values.hpp"

namespace {

using namespace kelvane_simulation_time::simulation_time_world_lifecycle;
using kelvane_game_assets::world_scenario::StartingZooTimeRecord;
using kelvane_game_assets::world_scenario::WorldScenarioDocumentAsset;
using Id = std::array<std::uint8_t, 16>;

Id id_of(std::uint8_t first) {
    Id id{};
    for (std::size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<std::uint8_t>(first + i);
    return id;
}

TEST(DurationFromSeconds, RoundsTheExactQuotientToTheNearestNanosecondTiesToEven) {
    struct Case {
        double numerator;
        double rate;
        std::int64_t nanoseconds;
    };
    const Case cases[] = {
        {1, 30, 33'333'333}, {2, 30, 66'666'667},   {1, 10, 100'000'000},  {2, 10, 200'000'000},
        {1, 7, 142'857'143}, {1, 1024, 976'562},    {2, 1024, 1'953'125},  {1, 65'535, 15'259},
        {2, 65'535, 30'518}, {1, 1, 1'000'000'000}, {2, 1, 2'000'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(duration_from_seconds(c.numerator / c.rate).count(), c.nanoseconds) << c.numerator << "/" << c.rate;
}

TEST(ZooSeedFromIdentity, MixesRequestedWorldAndProfile) {
    EXPECT_EQ(zoo_seed_from_identity(Id{}, Id{}), 0xcc410ede1be6c7d1ull) << "all zero: the seed of the key alone";
    EXPECT_EQ(zoo_seed_from_identity(id_of(0), id_of(100)), 0x008652662b734d2eull);
    EXPECT_NE(zoo_seed_from_identity(id_of(0), id_of(100)), zoo_seed_from_identity(id_of(100), id_of(0)));
}

TEST(FindStartingZooTimeRecord, TakesTheFirstMatchInCollectionAndRecordOrder) {
    engine::Assets<WorldScenarioDocumentAsset> documents(
        std::make_shared<engine::AssetHandleProvider>(engine::type_id<WorldScenarioDocumentAsset>(), "scenario"));
    const Id start = id_of(7);
    EXPECT_EQ(find_starting_zoo_time_record(documents, start), nullptr);

    const StartingZooTimeRecord other{id_of(1), 5, 0, {}, std::nullopt};
    const StartingZooTimeRecord first{start, 10, 1, {}, std::nullopt};
    const StartingZooTimeRecord second_in_document{start, 20, 2, {}, std::nullopt};
    const StartingZooTimeRecord later{start, 30, 3, {}, std::nullopt};
    // A document stored by UUID comes after every slot, whenever it was stored.
    documents.insert(engine::AssetId<WorldScenarioDocumentAsset>::uuid(1, 2), WorldScenarioDocumentAsset{{later}});
    auto in_first_slot = documents.add(WorldScenarioDocumentAsset{{other, first, second_in_document}});
    auto in_second_slot = documents.add(WorldScenarioDocumentAsset{{later}});

    const StartingZooTimeRecord* found = find_starting_zoo_time_record(documents, start);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->elapsed_ticks, 10u);
    EXPECT_EQ(find_starting_zoo_time_record(documents, id_of(50)), nullptr);
}

}  // namespace
