#include "game-assets/model/native_geometry_lowering_error.hpp"

#include <fmt/format.h>

#include "game-assets/diagnostics/debug_text.hpp"

namespace kelvane_game_assets::model {

namespace {

using diagnostics::quoted_debug_text;
using Kind = NativeGeometryLoweringErrorKind;

struct KindText {
    std::string operator()(const Kind::MissingMaterial& k) const {
        return fmt::format("MissingMaterial {{ reference: {} }}", quoted_debug_text(k.reference));
    }
    std::string operator()(const Kind::MissingGeometry& k) const {
        return fmt::format("MissingGeometry {{ block: {} }}", k.block);
    }
    std::string operator()(const Kind::InvalidMaterial& k) const {
        return fmt::format("InvalidMaterial {{ detail: {} }}", quoted_debug_text(k.detail));
    }
    std::string operator()(const Kind::InvalidTopology& k) const {
        return fmt::format("InvalidTopology {{ detail: {} }}", quoted_debug_text(k.detail));
    }
    std::string operator()(const Kind::InvalidVertexData& k) const {
        return fmt::format("InvalidVertexData {{ detail: {} }}", quoted_debug_text(k.detail));
    }
    std::string operator()(const Kind::UnsupportedPrimitive& k) const {
        return fmt::format("UnsupportedPrimitive {{ primitive: {} }}", k.primitive);
    }
    std::string operator()(const Kind::SkeletonLayoutMissing& k) const {
        return fmt::format("SkeletonLayoutMissing {{ geometry: {} }}", quoted_debug_text(k.geometry));
    }
};

}  // namespace

std::string_view native_model_family_name(NativeModelFamily family) {
    return family == NativeModelFamily::Nif ? "Nif" : "Tqb";
}

std::string NativeGeometryLoweringErrorKind::display() const {
    return std::visit(KindText{}, value);
}

std::string NativeGeometryLoweringError::display() const {
    return fmt::format("{} source {}: {}", native_model_family_name(family), path, kind.display());
}

std::string NativeGeometryLoweringError::debug() const {
    return fmt::format("NativeGeometryLoweringError {{ family: {}, path: {}, kind: {} }}",
                       native_model_family_name(family), quoted_debug_text(path), kind.display());
}

}  // namespace kelvane_game_assets::model
