// The error of geometry and skin lowering of classic models, as it is reported when a model fails to load.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace kelvane_game_assets::model {

enum class NativeModelFamily : std::uint8_t { Tqb = 0, Nif = 1 };

// What went wrong, one variant per failure class; each shows as its name and its field in braces.
struct NativeGeometryLoweringErrorKind {
    struct MissingMaterial {
        std::string reference;
        friend bool operator==(const MissingMaterial&, const MissingMaterial&) = default;
    };
    struct MissingGeometry {
        std::uint32_t block = 0;
        friend bool operator==(const MissingGeometry&, const MissingGeometry&) = default;
    };
    struct InvalidMaterial {
        std::string detail;
        friend bool operator==(const InvalidMaterial&, const InvalidMaterial&) = default;
    };
    struct InvalidTopology {
        std::string detail;
        friend bool operator==(const InvalidTopology&, const InvalidTopology&) = default;
    };
    struct InvalidVertexData {
        std::string detail;
        friend bool operator==(const InvalidVertexData&, const InvalidVertexData&) = default;
    };
    struct UnsupportedPrimitive {
        std::uint8_t primitive = 0;
        friend bool operator==(const UnsupportedPrimitive&, const UnsupportedPrimitive&) = default;
    };
    struct SkeletonLayoutMissing {
        std::string geometry;
        friend bool operator==(const SkeletonLayoutMissing&, const SkeletonLayoutMissing&) = default;
    };

    std::variant<MissingMaterial, MissingGeometry, InvalidMaterial, InvalidTopology, InvalidVertexData,
                 UnsupportedPrimitive, SkeletonLayoutMissing>
        value;

    // "MissingGeometry { block: 3 }", "InvalidTopology { detail: \"...\" }".
    std::string display() const;

    friend bool operator==(const NativeGeometryLoweringErrorKind&, const NativeGeometryLoweringErrorKind&) = default;
};

struct NativeGeometryLoweringError {
    NativeModelFamily family = NativeModelFamily::Tqb;
    // The model's source path.
    std::string path;
    NativeGeometryLoweringErrorKind kind;

    // "Nif source models/rock.nif: MissingGeometry { block: 3 }".
    std::string display() const;
    // "NativeGeometryLoweringError { family: Nif, path: \"...\", kind: ... }".
    std::string debug() const;

    friend bool operator==(const NativeGeometryLoweringError&, const NativeGeometryLoweringError&) = default;
};

// "Tqb" or "Nif".
std::string_view native_model_family_name(NativeModelFamily family);

}  // namespace kelvane_game_assets::model
