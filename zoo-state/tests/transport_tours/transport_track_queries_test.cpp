#include "zoo-state/transport_tours/transport_track_queries.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ecs/world.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_zoo_state::transport_tours {
namespace {

template <class Q>
struct WorldQueryOf;
template <class... Ts>
struct WorldQueryOf<engine::Query<Ts...>> {
    using type = engine::WorldQuery<Ts...>;
};
template <std::size_t I>
using WorldQueryAt = typename WorldQueryOf<std::tuple_element_t<I, TransportTrackQueries::Params>>::type;

// The parameter as a system would get it, built over a world outside any schedule.
struct QueriesOver {
    explicit QueriesOver(engine::World& w) : q0(w), q1(w), q2(w), q3(w), q4(w), q5(w) {}
    TransportTrackQueries get() {
        return TransportTrackQueries(
            TransportTrackQueries::Params{q0.get(), q1.get(), q2.get(), q3.get(), q4.get(), q5.get()});
    }
    WorldQueryAt<0> q0;
    WorldQueryAt<1> q1;
    WorldQueryAt<2> q2;
    WorldQueryAt<3> q3;
    WorldQueryAt<4> q4;
    WorldQueryAt<5> q5;
};

TrackDefinitionId track_id(std::uint8_t n) {
    TrackDefinitionId out{};
    out[0] = n;
    return out;
}

// A world with one circuit: a station, junctions and segments built between them.
struct TrackWorld {
    engine::World world;
    engine::Entity root = world.spawn();
    engine::Entity other_root = world.spawn();
    engine::Entity circuit = world.spawn(TransportCircuit{}, WorldMember{root});
    engine::Entity station = world.spawn(TransportStation{}, WorldMember{root});
    std::uint64_t next_id = 100;

    engine::Entity junction(std::uint64_t value, engine::Entity in_root) {
        return world.spawn(TransportTrackJunction{value}, WorldMember{in_root});
    }
    engine::Entity junction(std::uint64_t value) { return junction(value, root); }

    // A segment of `pieces` pieces (indices 0..n-1, the segment being piece 0) and n + 1 points.
    std::vector<engine::Entity> segment(engine::Entity start, engine::Entity end, std::size_t pieces,
                                        engine::Entity in_circuit) {
        const TrackProfile profile{track_id(7), -3, 0x21};
        TrackSegment track{start, end, {}, track_id(7), 5, 6};
        for (std::size_t i = 0; i <= pieces; ++i)
            track.points.emplace_back(float(i), 0.5f, -float(i));
        const engine::Entity s = world.spawn(std::move(track), CircuitMember{in_circuit}, WorldMember{root});
        std::vector<engine::Entity> out{s};
        world.insert(s, PersistentId{next_id++}, TransportTrackConstructionPiece{s, 0}, profile);
        for (std::uint16_t i = 1; i < pieces; ++i)
            out.push_back(world.spawn(PersistentId{next_id++}, TransportTrackConstructionPiece{s, i}, profile,
                                      WorldMember{root}));
        return out;
    }
    std::vector<engine::Entity> segment(engine::Entity start, engine::Entity end, std::size_t pieces) {
        return segment(start, end, pieces, circuit);
    }
};

TEST(TransportTrackQueries, ResolvesTheSegmentOfAPieceOrItsEndJunction) {
    TrackWorld t;
    const engine::Entity end = t.junction(42);
    const auto pieces = t.segment(t.station, end, 3);
    QueriesOver views(t.world);
    auto queries = views.get();

    const auto record = resolve_transport_track_of_entity(queries, pieces[1]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->end_junction, 42U);
    EXPECT_EQ(record->pieces, pieces);
    EXPECT_EQ(record->piece_ids, (std::vector<std::uint64_t>{100, 101, 102}));
    EXPECT_EQ(record->circuit, t.circuit);
    EXPECT_EQ(record->start, t.station);
    EXPECT_EQ(record->points.size(), 4U);
    EXPECT_EQ(record->definition_id, track_id(7));
    EXPECT_EQ(record->profile_value, -3);
    EXPECT_EQ(record->profile_flags, 0x21);
    EXPECT_EQ(record->live, 1);
    EXPECT_EQ(record->record_kind, 4);
    EXPECT_EQ(record->attribute_a, 5);
    EXPECT_EQ(record->attribute_b, 6);
    EXPECT_EQ(record->reserved_a, 0U);

    for (engine::Entity e : {pieces[0], pieces[2], end})
        EXPECT_EQ(resolve_transport_track_of_entity(queries, e)->pieces, pieces);
    EXPECT_EQ(transport_track_definition_id_of_entity(queries, end), track_id(7));
    EXPECT_FALSE(resolve_transport_track_of_entity(queries, t.station));
    EXPECT_FALSE(transport_track_definition_id_of_entity(queries, t.circuit));
}

TEST(TransportTrackQueries, OnlyTheFreeWellFormedTipResolves) {
    struct Case {
        std::string name;
        // Builds the track and returns the entity asked about.
        std::function<engine::Entity(TrackWorld&)> build;
        bool resolves;
    };
    const Case cases[] = {
        {"end junction shared with a further segment",
         [](TrackWorld& t) {
             const engine::Entity j1 = t.junction(1), j2 = t.junction(2);
             const auto first = t.segment(t.station, j1, 2);
             t.segment(j1, j2, 2);
             return first[1];
         },
         false},
        {"start junction where a segment of the same circuit ends",
         [](TrackWorld& t) {
             const engine::Entity j1 = t.junction(1), j2 = t.junction(2);
             t.segment(t.station, j1, 2);
             return t.segment(j1, j2, 2)[1];
         },
         true},
        {"start junction where only another circuit's segment ends",
         [](TrackWorld& t) {
             const engine::Entity j1 = t.junction(1), j2 = t.junction(2);
             const engine::Entity other = t.world.spawn(TransportCircuit{}, WorldMember{t.root});
             t.segment(t.station, j1, 2, other);
             return t.segment(j1, j2, 2)[1];
         },
         false},
        {"start junction nobody ends at", [](TrackWorld& t) { return t.segment(t.junction(1), t.junction(2), 2)[0]; },
         false},
        {"start that is neither station nor junction",
         [](TrackWorld& t) { return t.segment(t.world.spawn(WorldMember{t.root}), t.junction(2), 2)[0]; }, false},
        {"end junction of another world",
         [](TrackWorld& t) { return t.segment(t.station, t.junction(1, t.other_root), 2)[0]; }, false},
        {"circuit of another world",
         [](TrackWorld& t) {
             t.world.insert(t.circuit, WorldMember{t.other_root});
             return t.segment(t.station, t.junction(1), 2)[0];
         },
         false},
        {"gap in the piece indices",
         [](TrackWorld& t) {
             const auto pieces = t.segment(t.station, t.junction(1), 3);
             t.world.insert(pieces[2], TransportTrackConstructionPiece{pieces[0], 3});
             return pieces[0];
         },
         false},
        {"a piece with another profile",
         [](TrackWorld& t) {
             const auto pieces = t.segment(t.station, t.junction(1), 3);
             t.world.insert(pieces[2], TrackProfile{track_id(7), -3, 0x22});
             return pieces[0];
         },
         false},
        {"segment profile naming another definition",
         [](TrackWorld& t) {
             const auto pieces = t.segment(t.station, t.junction(1), 1);
             t.world.insert(pieces[0], TrackProfile{track_id(8), -3, 0x21});
             return pieces[0];
         },
         false},
        {"n pieces and n points",
         [](TrackWorld& t) {
             const auto pieces = t.segment(t.station, t.junction(1), 3);
             t.world.get_mut_untracked<TrackSegment>(pieces[0])->points.pop_back();
             return pieces[1];
         },
         false},
        {"a piece in another world",
         [](TrackWorld& t) {
             const auto pieces = t.segment(t.station, t.junction(1), 3);
             t.world.insert(pieces[1], WorldMember{t.other_root});
             return pieces[2];
         },
         false},
        {"a piece without a segment",
         [](TrackWorld& t) {
             const auto pieces = t.segment(t.station, t.junction(1), 2);
             t.world.insert(pieces[1], TransportTrackConstructionPiece{std::nullopt, 1});
             return pieces[1];
         },
         false},
    };
    for (const Case& c : cases) {
        TrackWorld t;
        const engine::Entity asked = c.build(t);
        QueriesOver views(t.world);
        auto queries = views.get();
        EXPECT_EQ(resolve_transport_track_of_entity(queries, asked).has_value(), c.resolves) << c.name;
    }
}

TEST(TransportTrackQueries, StoredRecordsMatchTheLiveTrack) {
    TrackWorld t;
    const auto pieces = t.segment(t.station, t.junction(9), 2);
    QueriesOver views(t.world);
    auto queries = views.get();
    const TransportTrackRecord live = *resolve_transport_track_of_entity(queries, pieces[0]);

    struct Case {
        std::string name;
        std::function<void(TransportTrackRecord&)> change;
        bool matches;
    };
    const Case cases[] = {
        {"unchanged", [](TransportTrackRecord&) {}, true},
        {"fields that are not compared",
         [](TransportTrackRecord& r) {
             r.pieces.clear();
             r.reserved_a = 9;
             r.live = 0;
             r.record_kind = 1;
         },
         true},
        {"no piece ids", [](TransportTrackRecord& r) { r.piece_ids.clear(); }, false},
        {"first piece id unknown", [](TransportTrackRecord& r) { r.piece_ids[0] = 999; }, false},
        {"one coordinate differs", [](TransportTrackRecord& r) { r.points[1].y += 0.25f; }, false},
        {"one point fewer", [](TransportTrackRecord& r) { r.points.pop_back(); }, false},
        {"end junction absent", [](TransportTrackRecord& r) { r.end_junction.reset(); }, false},
        {"profile flags", [](TransportTrackRecord& r) { r.profile_flags = 0; }, false},
        {"segment attribute", [](TransportTrackRecord& r) { r.attribute_b = 0; }, false},
        {"start", [&](TransportTrackRecord& r) { r.start = t.circuit; }, false},
        {"later piece ids", [](TransportTrackRecord& r) { r.piece_ids.push_back(7); }, false},
    };
    for (const Case& c : cases) {
        TransportTrackRecord record = live;
        c.change(record);
        EXPECT_EQ(transport_track_matches_record(queries, record), c.matches) << c.name;
    }
}

TEST(TransportTrackQueries, MembershipOfTheTransportSystem) {
    TrackWorld t;
    const engine::Entity used_station = t.world.spawn(TransportStation{}, WorldMember{t.root});
    const engine::Entity end = t.junction(1);
    const auto pieces = t.segment(used_station, end, 1);
    const engine::Entity vehicle = t.world.spawn(TransportVehicle{});
    const engine::Entity lone_junction = t.junction(2);
    const engine::Entity plain = t.world.spawn(WorldMember{t.root});
    QueriesOver views(t.world);
    auto queries = views.get();

    const std::pair<engine::Entity, bool> cases[] = {
        {t.station, false}, {used_station, true}, {end, true},           {pieces[0], true},
        {t.circuit, true},  {vehicle, true},      {lone_junction, true}, {plain, false},
    };
    for (const auto& [entity, part] : cases)
        EXPECT_EQ(entity_is_part_of_transport_track(queries, entity), part) << entity.index;
}

class FakeDefinitions final : public TransportTrackDefinitions {
public:
    std::optional<TrackDefinitionId> track_object;
    std::optional<ObjectDefinitionRefund> object;
    std::optional<TrackDefinitionId> track_definition_object(const TrackDefinitionId& track) const override {
        return track == track_id(7) ? track_object : std::nullopt;
    }
    std::optional<ObjectDefinitionRefund> find_object_definition(const TrackDefinitionId& id) const override {
        return id == track_id(70) ? object : std::nullopt;
    }
};

TEST(TransportTrackQueries, DestroyAmountIsPaidPerPiece) {
    using economy::AuthoredTransaction;
    AuthoredTransaction destroy;
    destroy.name_key = kelvane_game_data::stable_id::stable_id_from_name("destroy");
    destroy.transaction_type = economy::AuthoredTransactionType::Credit;
    destroy.cost = 2.5f;
    AuthoredTransaction other = destroy;
    other.name_key = kelvane_game_data::stable_id::stable_id_from_name("build");
    AuthoredTransaction huge = destroy;
    huge.cost = 4e16f;
    const std::vector<AuthoredTransaction> paying{destroy}, none{other}, too_much{huge};

    struct Case {
        std::string name;
        std::optional<TrackDefinitionId> track_object;
        std::optional<TransportTrackDefinitions::ObjectDefinitionRefund> object;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"250 cents for three pieces", track_id(70), {{0, paying, 4}}, 750},
        {"no destroy transaction", track_id(70), {{0, none, 4 | 1}}, 0},
        {"not refundable", track_id(70), {{0, paying, 0xFB}}, std::nullopt},
        {"no track definition", std::nullopt, {{0, paying, 4}}, std::nullopt},
        {"no object definition", track_id(71), {{0, paying, 4}}, std::nullopt},
        {"product overflows", track_id(70), {{0, too_much, 4}}, std::nullopt},
    };
    TrackWorld t;
    const auto pieces = t.segment(t.station, t.junction(1), 3);
    const auto loose = t.segment(t.junction(3), t.junction(4), 1);
    QueriesOver views(t.world);
    auto queries = views.get();
    for (const Case& c : cases) {
        FakeDefinitions definitions;
        definitions.track_object = c.track_object;
        definitions.object = c.object;
        EXPECT_EQ(transport_track_destroy_amount_cents(queries, pieces[2], definitions), c.expected) << c.name;
        EXPECT_EQ(transport_track_destroy_amount_cents(queries, loose[0], definitions), std::nullopt) << c.name;
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::transport_tours
