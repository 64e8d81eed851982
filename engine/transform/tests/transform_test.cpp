// Transform and GlobalTransform arithmetic: composition, orientation helpers, matrices and decomposition.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/transform/global_transform.hpp"
#include "engine/transform/tests/composition_cases.hpp"
#include "engine/transform/transform.hpp"

namespace {

using engine::GlobalTransform;
using engine::Transform;
using transform_test::composition_cases;
using transform_test::kQuarterTurn;
using transform_test::NearPoint;
using transform_test::turn_x;
using transform_test::turn_y;
using transform_test::turn_z;

const glm::vec3 kX{1, 0, 0};
const glm::vec3 kY{0, 1, 0};
const glm::vec3 kZ{0, 0, 1};

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(Composition, ChainsPlacePointsInTheWorld) {
    for (const auto& c : composition_cases()) {
        SCOPED_TRACE(c.name);
        GlobalTransform global;
        Transform composed;
        for (const Transform& t : c.chain) {
            global = global.mul_transform(t);
            composed = composed.mul(t);
        }
        EXPECT_THAT(global.transform_point(c.local_point), NearPoint(c.world_point));
        const glm::vec4 through_matrix = global.compute_matrix() * glm::vec4(c.local_point, 1.0f);
        EXPECT_THAT(glm::vec3(through_matrix), NearPoint(c.world_point));
        if (c.exact_as_transform) {
            EXPECT_THAT(composed.transform_point(c.local_point), NearPoint(c.world_point));
            EXPECT_THAT(glm::vec3(composed.compute_matrix() * glm::vec4(c.local_point, 1.0f)),
                        NearPoint(c.world_point));
        }
    }
}

TEST(Orientation, AxesFollowTheRotation) {
    struct Case {
        const char* name;
        glm::quat rotation;
        glm::vec3 forward, right, up;
    };
    const Case cases[] = {
        {"identity looks down -z", glm::quat(1, 0, 0, 0), {0, 0, -1}, kX, kY},
        {"a quarter turn left about y", turn_y(kQuarterTurn), {-1, 0, 0}, {0, 0, -1}, kY},
        {"a quarter turn up about x", turn_x(kQuarterTurn), kY, kX, kZ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Transform t = Transform::from_xyz(5, 6, 7).with_rotation(c.rotation).with_scale({2, 3, 4});
        EXPECT_THAT(t.forward(), NearPoint(c.forward));
        EXPECT_THAT(t.right(), NearPoint(c.right));
        EXPECT_THAT(t.up(), NearPoint(c.up));
        const GlobalTransform g = GlobalTransform::from(t);
        EXPECT_THAT(g.forward(), NearPoint(c.forward)) << "scale does not leak into the axes";
        EXPECT_THAT(g.right(), NearPoint(c.right));
        EXPECT_THAT(g.up(), NearPoint(c.up));
    }
}

TEST(Orientation, LookingAtPointsForwardAtTheTarget) {
    struct Case {
        const char* name;
        glm::vec3 from, target, up;
        glm::vec3 forward;
    };
    const Case cases[] = {
        {"along +x", {0, 0, 0}, {3, 0, 0}, kY, kX},
        {"from an offset position", {1, 1, 1}, {1, 1, -9}, kY, {0, 0, -1}},
        {"diagonally", {0, 0, 0}, {1, 1, 0}, kY, glm::normalize(glm::vec3(1, 1, 0))},
        {"straight down, with up along the direction", {0, 5, 0}, {0, 0, 0}, kY, {0, -1, 0}},
        {"with a zero up", {0, 0, 0}, {0, 0, 4}, {0, 0, 0}, kZ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Transform t = Transform::from_translation(c.from).looking_at(c.target, c.up);
        EXPECT_THAT(t.forward(), NearPoint(c.forward));
        EXPECT_NEAR(glm::dot(t.forward(), t.up()), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(t.up()), 1.0f, 1e-5f);
        EXPECT_THAT(glm::cross(t.forward(), t.up()), NearPoint(t.right())) << "the frame stays right-handed";
        if (glm::length(glm::cross(c.forward, c.up)) > 0.5f) {
            EXPECT_GT(glm::dot(t.up(), c.up), 0.0f) << "up leans towards the requested up";
        }
    }
}

TEST(Orientation, LookingAtItsOwnPositionKeepsTheRotation) {
    const Transform t = Transform::from_xyz(1, 2, 3).with_rotation(turn_z(0.3f));
    EXPECT_EQ(t.looking_at(t.translation, kY), t);
    EXPECT_EQ(t.looking_to(glm::vec3(NAN, 0, 0), kY), t);
}

TEST(Orientation, RotateTurnsAboutParentAxesAndRotateLocalAboutItsOwn) {
    Transform world_turn = Transform::from_rotation(turn_y(kQuarterTurn));
    world_turn.rotate_x(kQuarterTurn);
    EXPECT_THAT(world_turn.forward(), NearPoint(glm::vec3(-1, 0, 0))) << "x is the facing axis: no change";

    Transform own_turn = Transform::from_rotation(turn_y(kQuarterTurn));
    own_turn.rotate_local_x(kQuarterTurn);
    EXPECT_THAT(own_turn.forward(), NearPoint(kY)) << "pitching up about its own right axis";

    Transform about_axis;
    about_axis.rotate_axis({0, 5, 0}, kQuarterTurn);
    EXPECT_THAT(about_axis.forward(), NearPoint(glm::vec3(-1, 0, 0))) << "the axis need not be unit length";
    about_axis.rotate_axis({0, 0, 0}, kQuarterTurn);
    EXPECT_THAT(about_axis.forward(), NearPoint(glm::vec3(-1, 0, 0))) << "a zero axis turns nothing";
}

TEST(Orientation, RotateAroundMovesThePositionWithTheTurn) {
    Transform t = Transform::from_xyz(2, 0, 0);
    t.rotate_around({1, 0, 0}, turn_y(kQuarterTurn));
    EXPECT_THAT(t.translation, NearPoint(glm::vec3(1, 0, -1)));
    EXPECT_THAT(t.forward(), NearPoint(glm::vec3(-1, 0, 0)));
}

TEST(Decomposition, RecoversScaleRotationAndTranslation) {
    struct Case {
        const char* name;
        Transform t;
    };
    const Case cases[] = {
        {"identity", Transform{}},
        {"all three", Transform::from_xyz(1, -2, 3).with_rotation(turn_y(0.7f) * turn_x(-0.4f)).with_scale({2, 3, 4})},
        {"mirrored on x", Transform::from_xyz(0, 1, 0).with_rotation(turn_z(0.5f)).with_scale({-2, 1, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GlobalTransform g = GlobalTransform::from(c.t);
        const auto [scale, rotation, translation] = g.to_scale_rotation_translation();
        EXPECT_THAT(scale, NearPoint(c.t.scale));
        EXPECT_THAT(translation, NearPoint(c.t.translation));
        // q and -q are the same rotation: compare what they do.
        for (glm::vec3 axis : {kX, kY, kZ})
            EXPECT_THAT(rotation * axis, NearPoint(c.t.rotation * axis));
        const Transform back = g.compute_transform();
        EXPECT_THAT(back.transform_point({1, 2, 3}), NearPoint(c.t.transform_point({1, 2, 3})));
        EXPECT_EQ(GlobalTransform::from_matrix(c.t.compute_matrix()), g);
    }
}

TEST(Decomposition, ACollapsedFrameStaysFinite) {
    const GlobalTransform g = GlobalTransform::from(Transform::from_scale({0, 1, 1}).with_rotation(turn_y(1.0f)));
    const auto [scale, rotation, translation] = g.to_scale_rotation_translation();
    EXPECT_EQ(scale.x, 0.0f);
    EXPECT_EQ(rotation, glm::quat(1, 0, 0, 0));
    const GlobalTransform flat = GlobalTransform::from(Transform::from_scale({0, 0, 0}));
    EXPECT_TRUE(finite(flat.forward()) && finite(flat.right()) && finite(flat.up()));
    EXPECT_THAT(flat.forward(), NearPoint(glm::vec3(0, 0, -1)));
}

}  // namespace
