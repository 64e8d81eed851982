// The display and diagnostic forms of the conversion errors of models, scene prefabs and particle systems.
#include <gtest/gtest.h>

#include "game-assets/effect/particle_system_source_conversion_error.hpp"
#include "game-assets/model/native_geometry_lowering_error.hpp"
#include "game-assets/model/native_particle_lowering_error.hpp"
#include "game-assets/scene_prefab/native_scene_lowering_error.hpp"

namespace {

using kelvane_game_assets::effect::ParticleSystemSourceConversionError;
using kelvane_game_assets::model::NativeGeometryLoweringError;
using kelvane_game_assets::model::NativeGeometryLoweringErrorKind;
using kelvane_game_assets::model::NativeModelFamily;
using kelvane_game_assets::scene_prefab::NativeSceneLoweringError;
using Kind = NativeGeometryLoweringErrorKind;

TEST(ConversionErrorTexts, GeometryLoweringErrors) {
    const NativeGeometryLoweringError missing{NativeModelFamily::Nif, "models/rock.nif", {Kind::MissingGeometry{3}}};
    EXPECT_EQ(missing.display(), "Nif source models/rock.nif: MissingGeometry { block: 3 }");
    EXPECT_EQ(missing.debug(),
              "NativeGeometryLoweringError { family: Nif, path: \"models/rock.nif\", kind: MissingGeometry { block: 3 "
              "} }");

    const std::pair<Kind, const char*> kinds[] = {
        {{Kind::MissingMaterial{"a.tqmat"}}, "MissingMaterial { reference: \"a.tqmat\" }"},
        {{Kind::InvalidMaterial{"bad \"x\""}}, "InvalidMaterial { detail: \"bad \\\"x\\\"\" }"},
        {{Kind::InvalidTopology{"index stream is empty or is not triangular"}},
         "InvalidTopology { detail: \"index stream is empty or is not triangular\" }"},
        {{Kind::InvalidVertexData{"line\nbreak"}}, "InvalidVertexData { detail: \"line\\nbreak\" }"},
        {{Kind::UnsupportedPrimitive{7}}, "UnsupportedPrimitive { primitive: 7 }"},
        {{Kind::SkeletonLayoutMissing{"body"}}, "SkeletonLayoutMissing { geometry: \"body\" }"},
    };
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(kind.display(), text);
    EXPECT_EQ((NativeGeometryLoweringError{NativeModelFamily::Tqb, "a.tqb", {Kind::UnsupportedPrimitive{1}}}.display()),
              "Tqb source a.tqb: UnsupportedPrimitive { primitive: 1 }");
}

TEST(ConversionErrorTexts, SceneAndParticleErrors) {
    const NativeSceneLoweringError scene{"models/rock.nif", "unsupported NIF collision volume kind 9"};
    EXPECT_EQ(scene.display(), "models/rock.nif: unsupported NIF collision volume kind 9");
    EXPECT_EQ(scene.debug(),
              "NativeSceneLoweringError { source_path: \"models/rock.nif\", detail: \"unsupported NIF collision "
              "volume kind 9\" }");

    const ParticleSystemSourceConversionError particle{"fx/smoke.psys", "", "emitter has no texture"};
    EXPECT_EQ(particle.display(), "fx/smoke.psys (): emitter has no texture");
    EXPECT_EQ((ParticleSystemSourceConversionError{"fx/a.psys", "Emitter 2", "bad rate"}.debug()),
              "ParticleSystemSourceConversionError { particle_system_asset_path: \"fx/a.psys\", "
              "source_node_description: \"Emitter 2\", conversion_failure: \"bad rate\" }");
}

TEST(ConversionErrorTexts, NativeParticleLoweringErrors) {
    using kelvane_game_assets::model::NativeParticleLoweringError;
    using Particle = kelvane_game_assets::model::NativeParticleLoweringErrorKind;
    const std::pair<Particle, const char*> kinds[] = {
        {{Particle::MissingController{0}}, "MissingController { particle_block: 0 }"},
        {{Particle::MissingParticleData{7}}, "MissingParticleData { particle_block: 7 }"},
        {{Particle::ParticleCapacityExceedsU32{4294967295U}},
         "ParticleCapacityExceedsU32 { particle_block: 4294967295 }"},
        {{Particle::ModifierChainIsCyclicOrTooLong{}}, "ModifierChainIsCyclicOrTooLong"},
        {{Particle::MissingModifier{12}}, "MissingModifier { modifier_reference: 12 }"},
        {{Particle::InvalidModifierBlock{-1}}, "InvalidModifierBlock { modifier_reference: -1 }"},
        {{Particle::ModifierBelongsToAnotherController{-2147483647 - 1}},
         "ModifierBelongsToAnotherController { modifier_reference: -2147483648 }"},
        {{Particle::MissingParticleColorData{3}}, "MissingParticleColorData { modifier_reference: 3 }"},
    };
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(kind.display(), text);

    const std::pair<NativeParticleLoweringError, const char*> errors[] = {
        {{"objects/heron/heron.nif", {Particle::MissingModifier{12}}},
         "NIF particle source objects/heron/heron.nif: MissingModifier { modifier_reference: 12 }"},
        {{"a.nif", {Particle::ModifierChainIsCyclicOrTooLong{}}},
         "NIF particle source a.nif: ModifierChainIsCyclicOrTooLong"},
        {{"", {Particle::MissingController{0}}}, "NIF particle source : MissingController { particle_block: 0 }"},
        {{"Objects\\Reiher\\Flügel \"1\".nif", {Particle::MissingParticleData{1}}},
         "NIF particle source Objects\\Reiher\\Flügel \"1\".nif: MissingParticleData { particle_block: 1 }"},
    };
    for (const auto& [error, text] : errors)
        EXPECT_EQ(error.display(), text);
}

}  // namespace
