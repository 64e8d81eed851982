#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game-assets/model_source/tq_animation_quaternion_keyframe_sampling.hpp"
#include "game-assets/model_source/tq_animation_source_parsing.hpp"
#include "testing/native_models/tq_builder.hpp"

namespace kelvane_game_assets::model_source::tq_animation_quaternion_keyframe_sampling {
namespace {

using namespace kelvane_testing::native_models;
using Kind = GlbLoweringError::Kind;

std::string error_of(const std::vector<std::uint8_t>& bytes) {
    const auto animation = read_tq_animation(bytes);
    return animation ? "<read>" : animation.error().message;
}

TqNodeSpec node_with(std::vector<TqTrackSpec> tracks, std::string name = "Bip01") {
    TqNodeSpec node;
    node.name = std::move(name);
    node.tracks = std::move(tracks);
    return node;
}

std::vector<std::uint8_t> one_node(TqNodeSpec node, std::uint32_t variant = 0) {
    return TqFileBuilder{}.header(variant, 1.0f).node(std::move(node)).finish();
}

TEST(TqAnimationFormatTest, ReadsHeaderNodesTracksAndMarkers) {
    for (std::uint32_t variant : {0u, 1u}) {
        const auto animation = read_tq_animation(simple_tq_animation(variant));
        ASSERT_TRUE(animation) << animation.error().message;
        EXPECT_EQ(animation->header.flags, 0b101);
        EXPECT_EQ(animation->header.duration, 0.5f);
        ASSERT_EQ(animation->nodes.size(), 2u);
        EXPECT_EQ(animation->nodes[1].name, "Bip01 Arm");
        ASSERT_EQ(animation->nodes[0].tracks.size(), 3u);
        EXPECT_EQ(animation->nodes[0].tracks[0].property, TqTrackProperty::Translation);
        EXPECT_EQ(animation->nodes[0].tracks[1].property, TqTrackProperty::Rotation);
        EXPECT_EQ(animation->nodes[0].tracks[2].values[3], 2.0f);  // a scale byte of 100
        ASSERT_EQ(animation->markers.size(), 1u);
        EXPECT_EQ(animation->markers[0].name, "footstep");
        EXPECT_EQ(animation->markers[0].time, 0.25f);
    }
}

TEST(TqAnimationFormatTest, HeaderChecks) {
    auto eleven = TqFileBuilder{}.finish();
    eleven.resize(11);
    const auto long_header = TqFileBuilder{}.header(1, 1.0f).finish();
    std::vector<std::uint8_t> twelve_long(long_header.begin(), long_header.begin() + 12);
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {eleven, "truncated TQ file"},
        {twelve_long, "truncated TQ animation header"},
        {TqFileBuilder{}.header(0, -1.0f).finish(), "invalid TQ duration"},
        {TqFileBuilder{}.header(0, std::numeric_limits<float>::infinity()).finish(), "invalid TQ duration"},
        {TqFileBuilder{}.header(0, std::numeric_limits<float>::quiet_NaN()).finish(), "invalid TQ duration"},
        {TqFileBuilder{}.header(0, -0.0f).finish(), "<read>"},
        {TqFileBuilder{}.header(0, 0.0f).finish(), "<read>"},
    };
    for (const auto& [bytes, message] : cases)
        EXPECT_EQ(error_of(bytes), message) << bytes.size();
    EXPECT_EQ(read_tq_animation(TqFileBuilder{}.header(0, -1.0f).finish()).error().kind, Kind::InvalidValue);
}

TEST(TqAnimationFormatTest, NodeNamesAndFrames) {
    std::string full(32, 'n');
    const auto named = read_tq_animation(one_node(node_with({}, full)));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->nodes[0].name, full);
    EXPECT_EQ(read_tq_animation(one_node(node_with({}, "Bip01  ")))->nodes[0].name, "Bip01");
    EXPECT_EQ(read_tq_animation(one_node(node_with({}, "Bip01\xC2\xA0")))->nodes[0].name, "Bip01");

    auto short_header = node_with({});
    short_header.node_size = 44;
    auto beyond = node_with({});
    beyond.node_size = 500;
    auto padded = node_with({{2, {tq_vector_key(0, {1, 2, 3})}, {}, {}}});
    padded.padding = {9, 9, 9};
    auto track_past_node = node_with({{2, {tq_vector_key(0, {1, 2, 3})}, {}, 200}});
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {one_node(short_header, 1), "invalid TQ node header"},
        {one_node(short_header, 0), "<read>"},
        {one_node(beyond), "invalid TQ node range"},
        {one_node(node_with({}, "\xFF")), "non-UTF-8 TQ node name"},
        {one_node(padded), "<read>"},
        {one_node(track_past_node), "invalid TQ track range"},
        {one_node(node_with({{9, {}, {}, {}}})), "unsupported TQ track"},
        {TqFileBuilder{}.header(0, 1).node_count(1).finish(), "truncated TQ file"},
        {one_node(node_with({{2, {}, 3, {}}})), "truncated TQ file"},
        {one_node(node_with({{2, {tq_vector_key(0, {0, 0, 0})}, {}, {}}, {3, {tq_axis_key(0, 1)}, {}, {}}})),
         "multiple TQ tracks target one node property"},
        {one_node(node_with({{4, {tq_axis_key(0, 1)}, {}, {}}, {4, {tq_axis_key(0, 2)}, {}, {}}})), "<read>"},
        {one_node(node_with({{3, {}, {}, {}}})), "TQ axis track has no keyframes"},
    };
    for (const auto& [bytes, message] : cases)
        EXPECT_EQ(error_of(bytes), message) << message;
}

TEST(TqAnimationFormatTest, KeysMayRunPastTheirTrackSizeButNotPastTheFile) {
    // The stored size covers the head only; the key is read all the same and the cursor goes back to the end.
    auto node = node_with({{2, {tq_vector_key(0, {1, 2, 3})}, {}, 8}});
    node.node_size = 44 + 8 + 8;
    const auto animation = read_tq_animation(one_node(node));
    ASSERT_TRUE(animation) << animation.error().message;
    EXPECT_EQ(animation->nodes[0].tracks[0].values, (std::vector<float>{1, 2, 3}));
}

TEST(TqAnimationFormatTest, MarkersAndTrailingBytes) {
    const auto base = [] { return TqFileBuilder{}.header(0, 1.0f).node(node_with({})); };
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {base().finish(), "<read>"},
        {base().trailing({0, 0, 0, 0, 0}).finish(), "<read>"},
        {base().trailing({0, 0, 0, 0, 0, 0}).finish(), "<read>"},
        {base().trailing({0, 0, 0x80, 0x3F, 0, 0}).finish(), "unowned TQ trailing bytes"},
        {base().trailing({0, 0, 1}).finish(), "unowned TQ trailing bytes"},
        {base().marker(0.5f, "ab", 4).finish(), "<read>"},
        {base().marker(0.5f, "", 4).finish(), "invalid TQ marker"},
        {base().marker(-0.0f, "a").finish(), "<read>"},
        {base().marker(-0.5f, "a").finish(), "invalid TQ marker"},
        {base().marker(0.5f, "\xFF").finish(), "non-UTF-8 TQ marker name"},
        {base().trailing({0, 0, 0, 0x3F, 40, 0, 'a'}).finish(), "truncated TQ file"},
    };
    for (const auto& [bytes, message] : cases)
        EXPECT_EQ(error_of(bytes), message) << message;
    EXPECT_EQ(read_tq_animation(base().marker(0.5f, "ab", 4).finish())->markers[0].name, "ab");
}

TEST(TqKeyframeSamplingTest, KeysAreOrderedAndTheFirstOfATickWins) {
    const auto animation = read_tq_animation(one_node(node_with(
        {{2, {tq_vector_key(20, {2, 0, 0}), tq_vector_key(0, {0, 0, 0}), tq_vector_key(20, {9, 0, 0})}, {}, {}}})));
    ASSERT_TRUE(animation);
    const auto& track = animation->nodes[0].tracks[0];
    EXPECT_EQ(track.times, (std::vector<float>{0, 0.02f}));
    EXPECT_EQ(track.values, (std::vector<float>{0, 0, 0, 2, 0, 0}));
}

TEST(TqKeyframeSamplingTest, DecodesScalesAndQuaternions) {
    const auto animation = read_tq_animation(one_node(node_with({
        {17, {tq_scale_key(0, 255)}, {}, {}},
        {14, {tq_quaternion_key(0, {0, 0, 0, 0})}, {}, {}},
    })));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->nodes[0].tracks[0].values, (std::vector<float>{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(animation->nodes[0].tracks[1].values[0], 5.1f);
}

TEST(TqKeyframeSamplingTest, TcbTracksAreSampledEveryTickBetweenKeys) {
    const TqQuat first{0, 0, 0, 1};
    const TqQuat last{0, 0, 0.70710677f, 0.70710677f};
    const auto animation = read_tq_animation(one_node(node_with(
        {{12,
          {tq_quaternion_key(0, first, std::array<float, 3>{}), tq_quaternion_key(10, last, std::array<float, 3>{})},
          {},
          {}}})));
    ASSERT_TRUE(animation) << animation.error().message;
    const auto& track = animation->nodes[0].tracks[0];
    ASSERT_EQ(track.times.size(), 11u);
    EXPECT_FLOAT_EQ(track.times[10], 0.010f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(track.values[c], first[c], 1e-4);
        EXPECT_NEAR(track.values[40 + c], last[c], 1e-4);
    }
    // Samples are unit quaternions about Z.
    for (std::size_t s = 0; s < 11; ++s) {
        const float* q = &track.values[s * 4];
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1, 1e-5) << s;
        EXPECT_EQ(q[0], 0) << s;
    }

    EXPECT_EQ(sample_tq_tcb_keys({}).size(), 0u);
    TqQuaternionKey single;
    single.tick = 7;
    single.value = last;
    const auto one = sample_tq_tcb_keys({single});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (std::pair<std::uint16_t, TqQuat>{7, last}));
}

TEST(TqKeyframeSamplingTest, AxisTracksMergeAtTheUnionOfTheirTicks) {
    const auto translation = merge_tq_translation_axes(
        {std::vector<TqAxisSample>{{0, 1}, {10, 3}}, std::vector<TqAxisSample>{{5, 7}}, std::nullopt});
    ASSERT_TRUE(translation);
    EXPECT_EQ(translation->times, (std::vector<float>{0, 0.005f, 0.010f}));
    EXPECT_EQ(translation->values, (std::vector<float>{1, 7, 0, 2, 7, 0, 3, 7, 0}));

    const auto rotation =
        merge_tq_rotation_axes({std::nullopt, std::nullopt, std::vector<TqAxisSample>{{0, 3.14159265f}}});
    ASSERT_TRUE(rotation);
    EXPECT_NEAR(rotation->values[2], 1, 1e-6);
    EXPECT_NEAR(rotation->values[3], 0, 1e-6);

    EXPECT_EQ(merge_tq_translation_axes({std::vector<TqAxisSample>{}, std::nullopt, std::nullopt}).error().message,
              "TQ axis track has no keyframes");
}

TEST(TqKeyframeSamplingTest, ClipDurationReachesTheLastSampleAndMarker) {
    TqNode node;
    node.tracks.push_back({{0.0f, 1.5f}, {0, 0, 0, 0, 0, 0}, TqTrackProperty::Translation});
    EXPECT_EQ(tq_clip_duration(1.0f, {node}, {}), 1.5f);
    EXPECT_EQ(tq_clip_duration(1.0f, {node}, {{"end", 2.0f}}), 2.0f);
    EXPECT_EQ(tq_clip_duration(1.0f, {node}, {{"nan", std::numeric_limits<float>::quiet_NaN()}}), 1.5f);
}

TEST(TqKeyframeSamplingTest, RefusesFilesThatAskForTooManySamples) {
    EXPECT_EQ(tq_sample_budget(10), std::uint64_t{1} << 16);
    EXPECT_EQ(tq_sample_budget(1000), 1'024'000u);
    EXPECT_EQ(tq_sample_budget(std::size_t{1} << 20), std::uint64_t{1} << 24);

    // Three curved tracks over the whole tick range: about 170 bytes asking for 196,608 samples.
    const std::array<float, 2> flat{};
    const std::array<std::array<float, 3>, 2> flat3{};
    const auto bytes = one_node(node_with({
        {16, {tq_scale_key(0, 50, flat), tq_scale_key(65535, 50, flat)}, {}, {}},
        {1, {tq_vector_key(0, {0, 0, 0}, flat3), tq_vector_key(65535, {0, 0, 0}, flat3)}, {}, {}},
        {12,
         {tq_quaternion_key(0, {0, 0, 0, 1}, std::array<float, 3>{}),
          tq_quaternion_key(65535, {0, 0, 0, 1}, std::array<float, 3>{})},
         {},
         {}},
    }));
    const auto animation = read_tq_animation(bytes);
    ASSERT_FALSE(animation);
    EXPECT_EQ(animation.error(), (GlbLoweringError{Kind::InvalidValue, "TQ animation has too many samples"}));
}

TEST(TqKeyframeSamplingTest, TracksThatRereadTheSameKeysCountAgainstTheBudget) {
    // One stored track head of size 0 with 20 keys, and a track count of 65535: every track reads the same head
    // and keys again. Plain tracks pile up their samples before the duplicate-property check; axis tracks replace
    // their slot, so nothing but the reads grows. Either way a file of 300 bytes must not read 1.3 million keys.
    for (const std::uint16_t type : {std::uint16_t{2}, std::uint16_t{4}, std::uint16_t{14}}) {
        std::vector<std::vector<std::uint8_t>> keys;
        for (std::uint16_t tick = 0; tick < 20; ++tick) {
            keys.push_back(type == 2    ? tq_vector_key(tick, {0, 0, 0})
                           : type == 4 ? tq_axis_key(tick, 0)
                                       : tq_quaternion_key(tick, {0, 0, 0, 1}));
        }
        auto bytes = one_node(node_with({{type, keys, {}, std::uint16_t{0}}}));
        bytes[12 + 32] = 0xFF;  // the node's track count
        bytes[12 + 33] = 0xFF;
        const auto animation = read_tq_animation(bytes);
        ASSERT_FALSE(animation) << type;
        EXPECT_EQ(animation.error(), (GlbLoweringError{Kind::InvalidValue, "TQ animation has too many samples"}))
            << type;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::model_source::tq_animation_quaternion_keyframe_sampling
