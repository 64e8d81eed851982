#include "zoo-state/progression/catalogue_definition_availability.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelvane_zoo_state::progression {
namespace {

CatalogueDefinitionId id(std::uint8_t first, std::uint8_t last = 0) {
    CatalogueDefinitionId out{};
    out[0] = first;
    out[15] = last;
    return out;
}

// A record index of (kind, id) keys with the catalogue and unlock records behind some of them.
class FakeDefinitions final : public CatalogueDefinitionLookup {
public:
    std::set<std::pair<std::uint8_t, CatalogueDefinitionId>> index;
    std::set<CatalogueDefinitionId> catalogue;
    std::map<CatalogueDefinitionId, std::uint8_t> unlock_kinds;
    std::map<CatalogueDefinitionId, std::vector<CatalogueDefinitionId>> governing;

    void add_entry(const CatalogueDefinitionId& entry) {
        index.insert({kCatalogueEntryRecordKind, entry});
        catalogue.insert(entry);
    }
    void govern(const CatalogueDefinitionId& entry, const CatalogueDefinitionId& unlock, std::uint8_t kind) {
        unlock_kinds[unlock] = kind;
        governing[entry].push_back(unlock);
    }

    void for_each_record_id_of_kind(std::uint8_t kind,
                                    const std::function<bool(const CatalogueDefinitionId&)>& visit) const override {
        for (const auto& [k, record] : index)
            if (k == kind && !visit(record))
                return;
    }
    bool has_catalogue_entry(const CatalogueDefinitionId& entry) const override { return catalogue.contains(entry); }
    std::optional<std::uint8_t> unlock_requirement_kind(const CatalogueDefinitionId& unlock) const override {
        auto it = unlock_kinds.find(unlock);
        return it == unlock_kinds.end() ? std::nullopt : std::optional<std::uint8_t>(it->second);
    }
    std::span<const CatalogueDefinitionId> governing_unlocks(const CatalogueDefinitionId& entry) const override {
        auto it = governing.find(entry);
        return it == governing.end() ? std::span<const CatalogueDefinitionId>() : std::span(it->second);
    }
};

UnlockedCatalogueDefinitionSet unlocked_bits(std::vector<std::uint32_t> bits, std::uint32_t length = 64) {
    UnlockedCatalogueDefinitionSet set;
    set.bit_length = length;
    set.words.assign((length + 63) / 64, 0);
    for (std::uint32_t bit : bits)
        set.words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    return set;
}

TEST(CatalogueDefinitionAvailability, UnlockedAllowedAndGovernedEntries) {
    constexpr std::uint8_t always = 0, fame = 1, profile_flag = 5;
    const CatalogueDefinitionId entry = id(7);
    struct Case {
        std::string name;
        std::vector<std::pair<CatalogueDefinitionId, std::uint8_t>> unlocks;
        bool restricted;
        std::optional<std::vector<CatalogueDefinitionId>> allow_list;
        UnlockedCatalogueDefinitionSet unlocked;
        std::uint64_t ordinal;
        bool expected;
        bool unlocks_resolve = true;
    };
    const Case cases[] = {
        {"unlocked beats a profile-flag unlock and a restrictive list",
         {{id(90), profile_flag}},
         true,
         std::vector{id(1)},
         unlocked_bits({3}),
         3,
         true},
        {"always and profile-flag unlock, not unlocked",
         {{id(90), always}, {id(91), profile_flag}},
         false,
         std::nullopt,
         unlocked_bits({}),
         3,
         false},
        {"unrestricted, no unlocks", {}, false, std::nullopt, unlocked_bits({}), 3, true},
        {"restricted without a list", {}, true, std::nullopt, unlocked_bits({}), 3, false},
        {"restricted without a list, unlocked", {}, true, std::nullopt, unlocked_bits({3}), 3, true},
        {"restricted without a list, always unlock",
         {{id(90), always}},
         true,
         std::nullopt,
         unlocked_bits({}),
         3,
         true},
        {"restricted, on the list", {}, true, std::vector{id(1), entry, id(9)}, unlocked_bits({}), 3, true},
        {"restricted, not on the list", {}, true, std::vector{id(1), id(9)}, unlocked_bits({}), 3, false},
        {"other kinds change nothing",
         {{id(90), fame}, {id(91), 2}, {id(92), 3}, {id(93), 4}},
         true,
         std::vector{entry},
         unlocked_bits({}),
         3,
         true},
        {"unresolved unlock ids are skipped",
         {{id(90), profile_flag}},
         false,
         std::nullopt,
         unlocked_bits({}),
         3,
         true,
         false},
        {"bit past the set's length", {}, true, std::nullopt, unlocked_bits({3}, 3), 3, false},
        {"ordinal of 2^32 never reads a bit",
         {},
         true,
         std::nullopt,
         unlocked_bits({0}),
         std::uint64_t{1} << 32,
         false},
    };
    for (const Case& c : cases) {
        FakeDefinitions definitions;
        definitions.add_entry(entry);
        for (const auto& [unlock, kind] : c.unlocks)
            definitions.govern(entry, unlock, kind);
        if (!c.unlocks_resolve)
            definitions.unlock_kinds.clear();
        std::optional<ScenarioContentAvailability> list;
        if (c.allow_list)
            list = ScenarioContentAvailability{*c.allow_list};
        EXPECT_EQ(catalogue_definition_availability(definitions, c.ordinal, entry, c.restricted,
                                                    list ? &*list : nullptr, c.unlocked),
                  c.expected)
            << c.name;
    }
}

TEST(CatalogueDefinitionAvailability, OrdinalsCountCatalogueEntriesInIdOrder) {
    FakeDefinitions definitions;
    // Inserted out of order; the index orders by the bytes as unsigned numbers, so 0x80 comes after 0x7F.
    definitions.add_entry(id(0x80));
    definitions.add_entry(id(0x7F));
    definitions.add_entry(id(0x01, 0xFF));
    definitions.add_entry(id(0x01, 0x00));
    // Records of other kinds with ids in between never count, and a kind-18 key that is no catalogue entry neither.
    definitions.index.insert({17, id(0x02)});
    definitions.index.insert({19, id(0x00)});
    definitions.index.insert({kCatalogueEntryRecordKind, id(0x50)});

    EXPECT_EQ(catalogue_entry_ordinal_in_set(definitions, id(0x01, 0x00)), 0U);
    EXPECT_EQ(catalogue_entry_ordinal_in_set(definitions, id(0x01, 0xFF)), 1U);
    EXPECT_EQ(catalogue_entry_ordinal_in_set(definitions, id(0x7F)), 2U);
    EXPECT_EQ(catalogue_entry_ordinal_in_set(definitions, id(0x80)), 3U);
    EXPECT_EQ(catalogue_entry_ordinal_in_set(definitions, id(0x50)), std::nullopt);
    EXPECT_EQ(catalogue_entry_ordinal_in_set(definitions, id(0x02)), std::nullopt);
    EXPECT_EQ(catalogue_entry_ordinal_in_set(definitions, id(0x99)), std::nullopt);
}

TEST(CatalogueDefinitionAvailability, ByIdUsesTheOrdinalItReaches) {
    FakeDefinitions definitions;
    definitions.add_entry(id(1));
    definitions.add_entry(id(2));
    definitions.add_entry(id(3));
    const auto unlocked = unlocked_bits({1});  // the second entry, id 2

    EXPECT_FALSE(catalogue_definition_availability_by_id(definitions, id(1), true, nullptr, unlocked));
    EXPECT_TRUE(catalogue_definition_availability_by_id(definitions, id(2), true, nullptr, unlocked));
    EXPECT_FALSE(catalogue_definition_availability_by_id(definitions, id(3), true, nullptr, unlocked));
    // An id that names no catalogue entry is never available, even where nothing is restricted.
    EXPECT_FALSE(catalogue_definition_availability_by_id(definitions, id(4), false, nullptr, unlocked));
}

TEST(CatalogueDefinitionAvailability, AllowListInsertionKeepsOneSortedCopy) {
    ScenarioContentAvailability list;
    for (const auto& added : {id(0x80), id(0x01), id(0x7F), id(0x80), id(0x01, 1), id(0x01)})
        sorted_uuid_set_insert(list, added);
    EXPECT_EQ(list.allowed, (std::vector{id(0x01), id(0x01, 1), id(0x7F), id(0x80)}));
}

TEST(AuthoredSpawnDuration, TicksAndNanoseconds) {
    struct Case {
        std::uint8_t kind;
        std::uint64_t value;
        std::uint16_t rate;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {0, 42, 10, 42},
        {0, 0, 10, 1},
        {1, 1, 10, 1},
        {1, 0, 10, 1},
        {1, 1'000'000'000, 30, 30},
        {1, 1'000'000'001, 30, 31},
        {1, 100'000'000, 10, 1},
        {1, 100'000'001, 10, 2},
        // The product needs more than 64 bits; the quotient does not.
        {1, UINT64_MAX, 65535, 1'208'907'372'870'556ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_authored_spawn_duration(c.kind, c.value, c.rate, 0, 0), c.expected)
            << int(c.kind) << " " << c.value << " at " << c.rate;
}

TEST(AuthoredSpawnDuration, SeededDrawsAreRepeatableAndInRange) {
    std::set<std::uint64_t> seconds_seen;
    for (std::uint64_t a = 0; a < 40; ++a) {
        for (std::uint64_t b : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}, a * 0x1234567}) {
            const std::uint64_t ticks = resolve_authored_spawn_duration(2, 0, 20, a, b);
            EXPECT_EQ(ticks, resolve_authored_spawn_duration(7, 999, 20, a, b)) << "kind and value do not matter";
            ASSERT_GE(ticks, 25U * 20U);
            ASSERT_LE(ticks, 54U * 20U);
            ASSERT_EQ(ticks % 20U, 0U);
            seconds_seen.insert(ticks / 20U);
        }
    }
    // The draw spreads over the range rather than sticking to a few values.
    EXPECT_GT(seconds_seen.size(), 20U);
    // Values worked out apart from this code, from the generator's definition.
    EXPECT_EQ(resolve_authored_spawn_duration(2, 0, 10, 1, 2), 330U);
    EXPECT_EQ(resolve_authored_spawn_duration(2, 0, 10, 0xDEADBEEF, 42), 320U);
    EXPECT_EQ(resolve_authored_spawn_duration(2, 0, 10, 0, 0), 310U);
    // A rate of 0 draws 0 ticks, which becomes 1.
    EXPECT_EQ(resolve_authored_spawn_duration(2, 0, 0, 5, 6), 1U);
}

}  // namespace
}  // namespace kelvane_zoo_state::progression
