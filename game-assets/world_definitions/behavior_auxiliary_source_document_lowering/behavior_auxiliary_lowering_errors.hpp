// The errors of the behaviour auxiliary document lowering (tricks, fossil-finding mode and puzzle manager, gesture
// and emoticon documents), their textual form, and the small attribute readers that report into a request's list.
// Unlike the entity lowering, this lowering gathers every error of a request before it fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions {

struct UnsupportedRoot {
    std::string root;

    friend bool operator==(const UnsupportedRoot&, const UnsupportedRoot&) = default;
};

struct MissingField {
    std::string owner;
    std::string field;

    friend bool operator==(const MissingField&, const MissingField&) = default;
};

struct InvalidField {
    std::string owner;
    std::string field;
    std::string value;

    friend bool operator==(const InvalidField&, const InvalidField&) = default;
};

struct UnsupportedChild {
    std::string owner;
    std::string child;

    friend bool operator==(const UnsupportedChild&, const UnsupportedChild&) = default;
};

struct DuplicateDefinition {
    std::string kind;
    kelvane_game_data::stable_id::StableId id;

    friend bool operator==(const DuplicateDefinition&, const DuplicateDefinition&) = default;
};

using BehaviorAuxiliaryErrorKind =
    std::variant<UnsupportedRoot, MissingField, InvalidField, UnsupportedChild, DuplicateDefinition>;

struct BehaviorAuxiliaryLoweringError {
    // The element the error is about; absent for errors about a whole document or set.
    std::optional<source_document::OrderedSourceDocumentSpan> span;
    // The document's normalized path; empty for errors that concern several documents.
    std::string path;
    BehaviorAuxiliaryErrorKind kind;

    friend bool operator==(const BehaviorAuxiliaryLoweringError&, const BehaviorAuxiliaryLoweringError&) = default;
};

using BehaviorAuxiliaryErrors = std::vector<BehaviorAuxiliaryLoweringError>;

// The kind as `Variant { field: value, ... }`: texts quoted with escapes, ids as `AssetId([b0, b1, ...])` in
// decimal bytes.
std::string render_behavior_auxiliary_error_kind(const BehaviorAuxiliaryErrorKind& kind);

}  // namespace kelvane_game_assets::world_definitions
