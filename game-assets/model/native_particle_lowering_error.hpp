// The error that ends a native model's load when one of its particle systems cannot be lowered into a particle
// effect: the model's path and what is wrong, with the block or modifier reference concerned.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace kelvane_game_assets::model {

struct NativeParticleLoweringErrorKind {
    // The particle system's controller chain reaches no particle-system controller.
    struct MissingController {
        std::uint32_t particle_block = 0;
        friend bool operator==(const MissingController&, const MissingController&) = default;
    };
    // Its data reference names no particle data block holding particle data.
    struct MissingParticleData {
        std::uint32_t particle_block = 0;
        friend bool operator==(const MissingParticleData&, const MissingParticleData&) = default;
    };
    // Its particle capacity does not fit 32 bits.
    struct ParticleCapacityExceedsU32 {
        std::uint32_t particle_block = 0;
        friend bool operator==(const ParticleCapacityExceedsU32&, const ParticleCapacityExceedsU32&) = default;
    };
    // A modifier reference repeats, or the chain holds more than 64 modifiers.
    struct ModifierChainIsCyclicOrTooLong {
        friend bool operator==(const ModifierChainIsCyclicOrTooLong&, const ModifierChainIsCyclicOrTooLong&) = default;
    };
    // The modifier reference names no block.
    struct MissingModifier {
        std::int32_t modifier_reference = 0;
        friend bool operator==(const MissingModifier&, const MissingModifier&) = default;
    };
    // The block it names is not a supported modifier kind.
    struct InvalidModifierBlock {
        std::int32_t modifier_reference = 0;
        friend bool operator==(const InvalidModifierBlock&, const InvalidModifierBlock&) = default;
    };
    // The modifier's controller is not the particle system's.
    struct ModifierBelongsToAnotherController {
        std::int32_t modifier_reference = 0;
        friend bool operator==(const ModifierBelongsToAnotherController&,
                               const ModifierBelongsToAnotherController&) = default;
    };
    // A colour modifier whose colour data reference names no colour data block.
    struct MissingParticleColorData {
        std::int32_t modifier_reference = 0;
        friend bool operator==(const MissingParticleColorData&, const MissingParticleColorData&) = default;
    };

    std::variant<MissingController, MissingParticleData, ParticleCapacityExceedsU32, ModifierChainIsCyclicOrTooLong,
                 MissingModifier, InvalidModifierBlock, ModifierBelongsToAnotherController, MissingParticleColorData>
        value;

    // The diagnostic form: "MissingModifier { modifier_reference: 12 }", "ModifierChainIsCyclicOrTooLong".
    std::string display() const;

    friend bool operator==(const NativeParticleLoweringErrorKind&, const NativeParticleLoweringErrorKind&) = default;
};

struct NativeParticleLoweringError {
    // The model's asset path as its loader received it, as text.
    std::string path;
    NativeParticleLoweringErrorKind kind;

    // "NIF particle source {path}: {kind}", the path unchanged.
    std::string display() const;

    friend bool operator==(const NativeParticleLoweringError&, const NativeParticleLoweringError&) = default;
};

}  // namespace kelvane_game_assets::model
