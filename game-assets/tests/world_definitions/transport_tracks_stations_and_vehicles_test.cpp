// Transport tracks (ground and sky, with their catalogue entries), stations, vehicles and tour views: what is read,
// what an abstract or unplaceable definition skips, and every error with its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/environment_lowering_test_support.hpp"
#include "game-assets/world_definitions/lower/transportation_and_tour_definition_source_lowering.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using lowering_test::expect_lowering_error;
using lowering_test::key_id;
using lowering_test::lower_through_hub;
using lowering_test::LoweringSourceSet;

using Lowered = tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError>;

constexpr std::string_view kTrackPath = "entities/transportation/track/monorail.xml";
constexpr std::string_view kRopePath = "entities/transportation/track/ai/testropeobj.xml";
constexpr std::string_view kButton =
    R"(<UIToggleButton><default image="Icons\Monorail.dds"/><UIHelpInfo ids="help"/></UIToggleButton>)";
constexpr std::string_view kGroundOffsets =
    R"(p_EntryCardinal="0 0 1" p_ExitCardinal="0 0 -1" p_EntryDiagonal="1 0 1" p_ExitDiagonal="-1 0 -1")";
constexpr std::string_view kTexture =
    R"(<FATransportGroundTrackTextureData pieceType="1" appearance="2" groundDecalTexture="Decal"
        groundDecalSize="2 3" elevatedPathTexture="Path"/>)";

std::string track_xml(std::string_view entity_data, std::string_view body, std::string_view root_attributes = "") {
    return fmt::format(R"(<TQTypedBinder {}><types><track/></types><TQAIEntityDataShared {}/>{}</TQTypedBinder>)",
                       root_attributes, entity_data, body);
}

const ModelSceneTable kScenes{{"models/tower.nif", "scenes/tower"}};

constexpr std::string_view kTowerBinders =
    R"(<TQNamedBinder binderName="tower"><TQSimpleLODComponent modelfile="models/tower.nif"/></TQNamedBinder>)";
constexpr std::string_view kExpando =
    R"(<FAExpandoComponent height="12" minHeight="4"><Base binderName="tower" height="1"/>
        <Expando><Piece1 binderName="tower" height="2"/></Expando>
        <Top><TopPiece1 binderName="tower" height="3"/><TopPiece2 binderName="tower" height="4"/>
        <TopPiece3 binderName="tower" height="5"/></Top></FAExpandoComponent>)";
constexpr std::string_view kRope =
    R"(<Rope><TQRopeComponent textureName="Rope.dds" lineRadius="0.1" droopDist="2" droopDistMaxLen="30"
        pointsPerMeter="4"/></Rope>)";
constexpr std::string_view kSkyParts =
    R"(<FAPlacementData maxDistanceToConnect="50"/><FATransportSkyTrack ropeClearance="3"/>)";

Lowered lower_track(const std::string& xml, std::string_view rope = kRope,
                    const LoweredDefinitionFragment& initial = {}) {
    const LoweringSourceSet set{{kTrackPath, xml}, {kRopePath, rope}};
    LoweredDefinitionFragment fragment = initial;
    if (auto lowered = lower_transport_track(set.definition(kTrackPath), kScenes, fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

std::string sky_track(std::string_view entity_data = "", std::string_view parts = kSkyParts,
                      std::string_view expando = kExpando) {
    return track_xml(fmt::format(R"(s_TransportationMode="Sky" {})", entity_data),
                     fmt::format("{}{}{}{}", kButton, kTowerBinders, expando, parts));
}

TEST(TransportTrackTest, AGroundTrackWithItsTexturesOffsetsAndCatalogueEntry) {
    const LoweringSourceSet set{
        {kTrackPath,
         track_xml(std::string(kGroundOffsets) + R"( s_TransportationMode=" Ground " f_MaximumSlope="0.25")",
                   std::string(kButton) + R"(<FAEconomyComponent cost="12.5"/>)" + std::string(kTexture) +
                       R"(<FATransportGroundTrackTextureData pieceType="+3" appearance="0"
                                   groundDecalTexture="d2" groundDecalSize="1 1" groundDecalOffset="-1 2"
                                   groundDecalRotation="180" elevatedPathTexture="p2" elevatedPathRot="-90"/>)")}};
    const auto lowered = lower_through_hub(set, kTrackPath);
    ASSERT_TRUE(lowered) << lowered.error().display();
    const DefinitionId id = key_id(kTrackPath);
    TransportTrackDefinition expected;
    expected.id = id;
    expected.object_definition_id = id;
    expected.max_slope_permille = 250;
    expected.cost_cents = 1250;
    expected.ground_textures = {
        {1, 2, key_id("decal"), {2.0F, 3.0F}, {0.0F, 0.0F}, 0.0F, key_id("path"), 0.0F},
        {3, 0, key_id("d2"), {1.0F, 1.0F}, {-1.0F, 2.0F}, 180.0F * 0.017453292F, key_id("p2"), -90.0F * 0.017453292F},
    };
    expected.entry_cardinal_offset = {0, 0, 1};
    expected.exit_cardinal_offset = {0, 0, -1};
    expected.entry_diagonal_offset = {1, 0, 1};
    expected.exit_diagonal_offset = {-1, 0, -1};
    EXPECT_EQ(lowered->tracks, std::vector{expected});
    EXPECT_FLOAT_EQ(lowered->tracks.at(0).ground_textures.at(1).ground_decal_rotation_radians, 3.1415927F);

    ASSERT_EQ(lowered->catalogue.size(), 1U);
    const CatalogueEntry& entry = lowered->catalogue[0];
    EXPECT_EQ(entry.id, key_id(std::string("catalogue/transport/") + std::string(kTrackPath)));
    EXPECT_EQ(entry.subject_definition_id, id);
    EXPECT_EQ(entry.icon_id, key_id("icons/monorail.dds"));
    EXPECT_EQ(entry.type_ids, std::vector{key_id("track")});
    EXPECT_EQ(entry.kind_id, key_id("track"));
    EXPECT_EQ(entry.entry_kind, 3);
    EXPECT_EQ(entry.category, CatalogueCategory::Transport);
    EXPECT_EQ(entry.type_name, kTrackPath);
}

TEST(TransportTrackTest, AbstractTracksAndTracksWithoutAButtonGiveNothing) {
    const std::string cases[] = {
        track_xml("", std::string(kButton), R"(abstract=" True ")"),
        track_xml("", std::string(kButton), R"(abstract="1")"),
        track_xml(R"(s_TransportationMode="boat" f_MaximumSlope="x")", ""),
    };
    for (const std::string& xml : cases) {
        const auto lowered = lower_track(xml);
        ASSERT_TRUE(lowered) << xml << ": " << lowered.error().display();
        EXPECT_TRUE(lowered->tracks.empty()) << xml;
        EXPECT_TRUE(lowered->catalogue.empty()) << xml;
    }
    // "yes" is not abstract: the track is read and fails.
    expect_lowering_error(lower_track(track_xml("", std::string(kButton), R"(abstract="yes")")), kTrackPath,
                          "transport binder has no authored transportation mode", "yes");
}

TEST(TransportTrackTest, SlopesAndAGroundTrackWithoutTextures) {
    const std::pair<std::string_view, std::uint16_t> slopes[] = {{"0.25", 250}, {"-0", 0}, {"65.535", 65535}};
    for (const auto& [slope, permille] : slopes) {
        const auto lowered = lower_track(track_xml(
            fmt::format(R"({} s_TransportationMode="ground" f_MaximumSlope="{}")", kGroundOffsets, slope), kButton));
        ASSERT_TRUE(lowered) << slope << ": " << lowered.error().display();
        EXPECT_EQ(lowered->tracks.at(0).max_slope_permille, permille) << slope;
        EXPECT_TRUE(lowered->tracks.at(0).ground_textures.empty());
    }
}

TEST(TransportTrackTest, AnOfferedTrackGetsNoSecondCatalogueEntry) {
    LoweredDefinitionFragment initial;
    CatalogueEntry offered;
    offered.subject_definition_id = key_id(kTrackPath);
    initial.catalogue.push_back(offered);
    const auto lowered = lower_track(
        track_xml(std::string(kGroundOffsets) + R"( s_TransportationMode="ground")", kButton), kRope, initial);
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(lowered->tracks.size(), 1U);
    EXPECT_EQ(lowered->catalogue, std::vector{offered});
}

TEST(TransportTrackTest, GroundTrackErrors) {
    constexpr std::string_view kPlaceholder = "<world-definition-document>";
    const std::string ground = std::string(kGroundOffsets) + R"( s_TransportationMode="ground" )";
    const auto with_texture = [&](std::string_view texture) {
        return track_xml(ground,
                         std::string(kButton) + "<FATransportGroundTrackTextureData " + std::string(texture) + "/>");
    };
    const std::string full = R"(groundDecalTexture="d" elevatedPathTexture="p" groundDecalSize="1 1")";
    struct Case {
        std::string xml;
        std::string_view path;
        std::string_view message;
    };
    const Case cases[] = {
        {track_xml("", kButton), kTrackPath, "transport binder has no authored transportation mode"},
        {track_xml(R"(s_TransportationMode="Boat")", kButton), kTrackPath,
         R"(unsupported authored transportation mode "boat")"},
        {track_xml(ground + R"(f_MaximumSlope="66")", kButton), kTrackPath,
         "authored maximum transport-track slope exceeds stored permille"},
        {track_xml(ground + R"(f_MaximumSlope="-0.1")", kButton), kTrackPath,
         "invalid authored maximum transport-track slope"},
        {track_xml(ground + R"(f_MaximumSlope="inf")", kButton), kTrackPath,
         "invalid authored maximum transport-track slope"},
        {track_xml(ground, std::string(kButton) + R"(<FAEconomyComponent cost="free"/>)"), kTrackPath,
         "invalid authored transport-track cost"},
        {track_xml(ground, std::string(kButton) + R"(<FAEconomyComponent cost="3e7"/>)"), kTrackPath,
         "money value exceeds stored cents"},
        {track_xml(R"(s_TransportationMode="ground" p_EntryCardinal="0 0 1")", kButton), kTrackPath,
         "missing authored transport offset p_ExitCardinal"},
        {track_xml(R"(s_TransportationMode="ground" p_EntryCardinal="0 0")", kButton), kPlaceholder,
         "invalid float triplet 0 0"},
        {track_xml(R"(s_TransportationMode="ground" p_EntryCardinal="0 nan 1")", kButton), kTrackPath,
         "authored transport offset p_EntryCardinal is not finite"},
        {with_texture(R"(appearance="1" )" + full), kTrackPath, "ground-track texture data has no pieceType"},
        {with_texture(R"(pieceType="256" appearance="1" )" + full), kTrackPath,
         "ground-track texture data has no pieceType"},
        {with_texture(R"(pieceType="1" )" + full), kTrackPath, "ground-track texture data has no appearance"},
        {with_texture(R"(pieceType="1" appearance="1" elevatedPathTexture="p" groundDecalSize="1 1")"), kTrackPath,
         "ground-track texture data has no groundDecalTexture"},
        {with_texture(R"(pieceType="1" appearance="1" groundDecalTexture="d" elevatedPathTexture="p")"), kTrackPath,
         "ground-track decal size is not positive and finite"},
        {with_texture(R"(pieceType="1" appearance="1" groundDecalTexture="d" groundDecalSize="1 0")"), kTrackPath,
         "ground-track decal size is not positive and finite"},
        {with_texture(R"(pieceType="1" appearance="1" groundDecalTexture="d" groundDecalSize="1")"), kPlaceholder,
         "invalid float pair 1"},
        {with_texture(R"(pieceType="1" appearance="1" groundDecalRotation="x" )" + full), kTrackPath,
         "invalid ground-track decal rotation"},
        {with_texture(R"(pieceType="1" appearance="1" groundDecalTexture="d" groundDecalSize="1 1")"), kTrackPath,
         "ground-track texture data has no elevatedPathTexture"},
        {with_texture(R"(pieceType="1" appearance="1" elevatedPathRot="x" )" + full), kTrackPath,
         "invalid ground-track elevated-path rotation"},
        {track_xml(ground, "<UIToggleButton/>"), kTrackPath, "authored transport track has no catalogue icon"},
    };
    for (const Case& c : cases)
        expect_lowering_error(lower_track(c.xml), c.path, c.message, c.xml);
}

TEST(TransportTrackTest, ASkyTrackKeepsNoOffsetsOrTextures) {
    const auto lowered = lower_track(sky_track(kGroundOffsets, std::string(kSkyParts) + std::string(kTexture)));
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->tracks.size(), 1U);
    const TransportTrackDefinition& track = lowered->tracks[0];
    EXPECT_EQ(track.mode, TransportationMode::Sky);
    EXPECT_TRUE(track.ground_textures.empty());
    EXPECT_EQ(track.entry_cardinal_offset, (TransportOffset{}));
    EXPECT_EQ(track.exit_diagonal_offset, (TransportOffset{}));
    ASSERT_TRUE(track.sky);
    const SkyTrackDefinition& sky = *track.sky;
    EXPECT_EQ(sky.columns[0].top_height, 4.0F);
    EXPECT_EQ(sky.columns[1].top_height, 3.0F);
    EXPECT_EQ(sky.columns[2].top_height, 5.0F);
    EXPECT_EQ(sky.columns[0].base_scene_id, stable_id_from_name("scenes/tower"));
    EXPECT_EQ(sky.tower_height, 12.0F);
    EXPECT_EQ(sky.tower_min_height, 4.0F);
    EXPECT_EQ(sky.rope_texture_id, key_id("rope.dds"));
    EXPECT_EQ(sky.rope_line_radius, 0.1F);
    EXPECT_EQ(sky.rope_droop_distance, 2.0F);
    EXPECT_EQ(sky.rope_droop_distance_max_length, 30.0F);
    EXPECT_EQ(sky.rope_points_per_meter, 4.0F);
    EXPECT_EQ(sky.max_distance_to_connect, 50.0F);
    EXPECT_EQ(sky.rope_clearance, 3.0F);
}

TEST(TransportTrackTest, SkyTrackErrors) {
    const std::string expando_without_height =
        std::string(kExpando).replace(std::string(kExpando).find(R"(height="12")"), 11, R"(height="0")");
    const std::string expando_without_min =
        std::string(kExpando).replace(std::string(kExpando).find(R"(minHeight="4")"), 13, "");
    struct Case {
        std::string xml;
        std::string_view rope;
        std::string_view message;
    };
    const Case cases[] = {
        {sky_track("", kSkyParts, ""), kRope, "sky tower has no authored FAExpandoComponent"},
        {sky_track(), "<Rope/>", "sky track has no authored TQRopeComponent record"},
        {sky_track("", kSkyParts, "<FAExpandoComponent/>"), kRope, "column has no Base piece"},
        {sky_track("", kSkyParts, expando_without_height), kRope, "invalid sky-tower height"},
        {sky_track("", kSkyParts, expando_without_min), kRope, "invalid sky-tower minHeight"},
        {sky_track(), R"(<Rope><TQRopeComponent lineRadius="1"/></Rope>)", "sky-track rope has no textureName"},
        {sky_track(), R"(<Rope><TQRopeComponent textureName="r" lineRadius="-1"/></Rope>)",
         "invalid sky-track rope lineRadius"},
        {sky_track(),
         R"(<Rope><TQRopeComponent textureName="r" lineRadius="1" droopDist="1" droopDistMaxLen="1"/></Rope>)",
         "invalid sky-track rope pointsPerMeter"},
        {sky_track("", R"(<FATransportSkyTrack ropeClearance="3"/>)"), kRope,
         "sky track has no valid maxDistanceToConnect"},
        {sky_track("", R"(<FAPlacementData maxDistanceToConnect="5"/><FATransportSkyTrack ropeClearance="0"/>)"), kRope,
         "sky track has no valid ropeClearance"},
        {sky_track("", R"(<FAPlacementData maxDistanceToConnect="5"/><FATransportSkyTrack/>
             <FATransportSkyTrack ropeClearance="x"/><FATransportSkyTrack ropeClearance="3"/>)"),
         kRope, "sky track has no valid ropeClearance"},
        {sky_track("", R"(<FAPlacementData maxDistanceToConnect="5"/>)"), kRope,
         "sky track has no valid ropeClearance"},
    };
    for (const Case& c : cases)
        expect_lowering_error(lower_track(c.xml, c.rope), kTrackPath, c.message, c.xml);
}

constexpr std::string_view kStationPath = "entities/transportation/station/stop.xml";

std::string station_xml(std::string_view entity_data, std::string_view queue,
                        std::string_view event = R"(<event msg="FA_SetPlacementObject"/>)") {
    return fmt::format(R"(<TQTypedBinder><types><station/></types><TQAIEntityDataShared {}/>{}{}</TQTypedBinder>)",
                       entity_data, event, queue);
}

constexpr std::string_view kBoarding = R"(p_PassengerEnterA="1.5 -0.25 9" p_PassengerEnterB="0 3 0")";

Lowered lower_station(const std::string& xml) {
    const LoweringSourceSet set{{kStationPath, xml}};
    return lower_through_hub(set, kStationPath);
}

TEST(TransportStationTest, GroundAndSkyStations) {
    const auto ground =
        lower_station(station_xml(fmt::format(R"(s_TransportationMode="ground" {} {})", kGroundOffsets, kBoarding),
                                  R"(<queue><TQGEntityContainerSlot capacity="40"/><other capacity="x"/></queue>
                       <queue><TQGEntityContainerSlot/><TQGEntityContainerSlot capacity="60"/></queue>)"));
    ASSERT_TRUE(ground) << ground.error().display();
    TransportStationDefinition expected;
    expected.id = key_id(kStationPath);
    expected.object_definition_id = expected.id;
    expected.cardinal_offsets = TransportOffsetPair{TransportOffset{0, 0, 1}, TransportOffset{0, 0, -1}};
    expected.diagonal_offsets = TransportOffsetPair{TransportOffset{1, 0, 1}, TransportOffset{-1, 0, -1}};
    expected.passenger_enter_a_cm = {150, -25};
    expected.passenger_enter_b_cm = {0, 300};
    expected.queue_capacity = 100;
    EXPECT_EQ(ground->stations, std::vector{expected});

    const auto sky = lower_station(station_xml(fmt::format(R"(s_TransportationMode="sky" {})", kBoarding),
                                               R"(<queue><TQGEntityContainerSlot capacity="5"/></queue>)"));
    ASSERT_TRUE(sky) << sky.error().display();
    ASSERT_EQ(sky->stations.size(), 1U);
    EXPECT_FALSE(sky->stations[0].cardinal_offsets);
    EXPECT_FALSE(sky->stations[0].diagonal_offsets);
    EXPECT_EQ(sky->stations[0].queue_capacity, 5);
    EXPECT_EQ(sky->stations[0].mode, TransportationMode::Sky);
}

TEST(TransportStationTest, StationsThatCannotBePlacedGiveNothing) {
    const std::string cases[] = {
        station_xml("", "", "<event msg='FA_OTHER'/>"),
        station_xml("", "", ""),
        station_xml("", "").replace(std::string_view("<TQTypedBinder").size(), 0, " abstract='true'"),
    };
    for (const std::string& xml : cases) {
        const auto lowered = lower_station(xml);
        ASSERT_TRUE(lowered) << xml << ": " << lowered.error().display();
        EXPECT_TRUE(lowered->stations.empty()) << xml;
    }
}

TEST(TransportStationTest, StationErrors) {
    constexpr std::string_view kPlaceholder = "<world-definition-document>";
    const std::string sky = R"(s_TransportationMode="sky" )";
    struct Case {
        std::string xml;
        std::string_view path;
        std::string_view message;
    };
    const Case cases[] = {
        {station_xml(sky, R"(<queue><TQGEntityContainerSlot capacity="40000"/>
             <TQGEntityContainerSlot capacity="30000"/></queue>)"),
         kStationPath, "station queue capacity exceeds u16"},
        {station_xml(sky, R"(<queue><TQGEntityContainerSlot capacity="-1"/></queue>)"), kStationPath,
         R"(invalid station queue capacity "-1")"},
        {station_xml(sky, R"(<queue><TQGEntityContainerSlot/></queue>)"), kStationPath,
         "transport station has no authored queue capacity"},
        {station_xml("", R"(<queue><TQGEntityContainerSlot capacity="1"/></queue>)"), kStationPath,
         "transport binder has no authored transportation mode"},
        {station_xml(R"(s_TransportationMode="ground")", R"(<queue><TQGEntityContainerSlot capacity="1"/></queue>)"),
         kStationPath, "missing authored transport offset p_EntryCardinal"},
        {station_xml(sky, R"(<queue><TQGEntityContainerSlot capacity="1"/></queue>)"), kStationPath,
         "missing authored transport offset p_PassengerEnterA"},
        {station_xml(sky + R"(p_PassengerEnterA="328 0 0")",
                     R"(<queue><TQGEntityContainerSlot capacity="1"/></queue>)"),
         kStationPath, "authored transport offset p_PassengerEnterA exceeds i16 centimetres"},
        {station_xml(sky + R"(p_PassengerEnterA="1 2")", R"(<queue><TQGEntityContainerSlot capacity="1"/></queue>)"),
         kPlaceholder, "invalid float triplet 1 2"},
        {station_xml(sky + R"(p_PassengerEnterA="0 0 0" p_PassengerEnterB="0 3e7 0")",
                     R"(<queue><TQGEntityContainerSlot capacity="1"/></queue>)"),
         kStationPath, "source distance exceeds stored centimetres"},
    };
    for (const Case& c : cases)
        expect_lowering_error(lower_station(c.xml), c.path, c.message, c.xml);
}

constexpr std::string_view kVehiclePath = "entities/transportation/vehicle/tram.xml";

Lowered lower_vehicle(std::string_view entity_data, const std::string& body, std::string_view root_attributes = "") {
    const LoweringSourceSet set{
        {kVehiclePath,
         fmt::format(R"(<TQTypedBinder {}><types><vehicle/></types><TQAIEntityDataShared {}/>{}</TQTypedBinder>)",
                     root_attributes, entity_data, body)}};
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_transport_vehicle(set.definition(kVehiclePath), fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

TEST(TransportVehicleTest, SpeedPriceSeatsAndMode) {
    const auto lowered = lower_vehicle(R"(s_TransportationMode="sky" f_BaseSpeed="2.5")",
                                       R"(<UIToggleButton/><FAEconomyComponent cost="10"/><data><seat/></data>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    const DefinitionId id = key_id(kVehiclePath);
    EXPECT_EQ(lowered->vehicles,
              (std::vector<TransportVehicleDefinition>{{id, id, 1000, 2.5F, 1, TransportationMode::Sky}}));

    for (const std::string_view skipped : {R"(abstract="TRUE")", ""}) {
        const auto nothing = lower_vehicle("", skipped.empty() ? "" : "<UIToggleButton/>", skipped);
        ASSERT_TRUE(nothing) << skipped;
        EXPECT_TRUE(nothing->vehicles.empty()) << skipped;
    }
}

TEST(TransportVehicleTest, VehicleErrors) {
    std::string many_seats = "<UIToggleButton/>";
    for (int i = 0; i < 65536; ++i)
        many_seats += "<seat/>";
    const std::string one_seat = "<UIToggleButton/><seat/>";
    const std::pair<std::pair<std::string_view, std::string>, std::string_view> cases[] = {
        {{R"(f_BaseSpeed="1")", many_seats}, "authored transport vehicle seat count exceeds u16"},
        {{R"(f_BaseSpeed="1")", "<UIToggleButton/>"}, "transport vehicle has no authored passenger seats"},
        {{R"(f_BaseSpeed="0")", one_seat}, "transport vehicle has no valid authored base speed"},
        {{R"(f_BaseSpeed="-1")", one_seat}, "transport vehicle has no valid authored base speed"},
        {{R"(f_BaseSpeed="inf")", one_seat}, "transport vehicle has no valid authored base speed"},
        {{"", one_seat}, "transport vehicle has no valid authored base speed"},
        {{R"(f_BaseSpeed="1")", one_seat + R"(<FAEconomyComponent cost="x"/>)"},
         "invalid authored transport vehicle cost"},
        {{R"(f_BaseSpeed="1")", one_seat}, "transport binder has no authored transportation mode"},
    };
    for (const auto& [input, message] : cases)
        expect_lowering_error(lower_vehicle(input.first, input.second), kVehiclePath, message, message);
}

constexpr std::string_view kViewPath = "tours/lion-view.xml";

Lowered lower_view(std::string_view attributes) {
    const LoweringSourceSet set{{kViewPath, fmt::format("<TourView {}/>", attributes)}};
    return lower_through_hub(set, kViewPath);
}

TEST(TourViewTest, FieldsAndDefaults) {
    const auto lowered = lower_view(R"(object="Lion" radiusCm="500" score="-3" dwellTicks="40")");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(lowered->tour_views,
              (std::vector<TourViewDefinition>{{key_id(kViewPath), key_id("lion"), 500, -3, 40, true}}));
    const auto closed = lower_view(R"(radiusCm="1" baseScore="2" score="9" dwellTicks="3" occlusionRequired="no")");
    ASSERT_TRUE(closed) << closed.error().display();
    EXPECT_EQ(closed->tour_views,
              (std::vector<TourViewDefinition>{{key_id(kViewPath), DefinitionId{}, 1, 2, 3, false}}));
}

TEST(TourViewTest, TheFirstFailingReaderEndsIt) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(score="1" dwellTicks="1")", "missing required typed field radiusCm"},
        {R"(radiusCm="1" dwellTicks="1")", "missing required typed field baseScore"},
        {R"(radiusCm="1" score="40000" dwellTicks="1")", "invalid baseScore: 40000"},
        {R"(radiusCm="1" score="1")", "missing required typed field dwellTicks"},
        {R"(radiusCm="1" score="1" dwellTicks="1" occlusionRequired="maybe")", "invalid boolean maybe"},
    };
    for (const auto& [attributes, message] : cases)
        expect_lowering_error(lower_view(attributes), kViewPath, message, attributes);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
