#include "game-assets/model/native_particle_lowering_error.hpp"

#include <fmt/format.h>

namespace kelvane_game_assets::model {

namespace {

using Kind = NativeParticleLoweringErrorKind;

struct KindText {
    std::string operator()(const Kind::MissingController& k) const {
        return fmt::format("MissingController {{ particle_block: {} }}", k.particle_block);
    }
    std::string operator()(const Kind::MissingParticleData& k) const {
        return fmt::format("MissingParticleData {{ particle_block: {} }}", k.particle_block);
    }
    std::string operator()(const Kind::ParticleCapacityExceedsU32& k) const {
        return fmt::format("ParticleCapacityExceedsU32 {{ particle_block: {} }}", k.particle_block);
    }
    std::string operator()(const Kind::ModifierChainIsCyclicOrTooLong&) const {
        return "ModifierChainIsCyclicOrTooLong";
    }
    std::string operator()(const Kind::MissingModifier& k) const {
        return fmt::format("MissingModifier {{ modifier_reference: {} }}", k.modifier_reference);
    }
    std::string operator()(const Kind::InvalidModifierBlock& k) const {
        return fmt::format("InvalidModifierBlock {{ modifier_reference: {} }}", k.modifier_reference);
    }
    std::string operator()(const Kind::ModifierBelongsToAnotherController& k) const {
        return fmt::format("ModifierBelongsToAnotherController {{ modifier_reference: {} }}", k.modifier_reference);
    }
    std::string operator()(const Kind::MissingParticleColorData& k) const {
        return fmt::format("MissingParticleColorData {{ modifier_reference: {} }}", k.modifier_reference);
    }
};

}  // namespace

std::string NativeParticleLoweringErrorKind::display() const {
    return std::visit(KindText{}, value);
}

std::string NativeParticleLoweringError::display() const {
    return fmt::format("NIF particle source {}: {}", path, kind.display());
}

}  // namespace kelvane_game_assets::model
