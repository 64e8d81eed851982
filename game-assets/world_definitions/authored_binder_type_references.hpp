// The references to binder types that world-definition indexing collects from the documents it reads, kept in one
// ordered set per refresh.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace kelvane_game_assets::world_definitions {

enum class AuthoredBinderTypeRelation : std::uint8_t {
    // Named by a support-type attribute; added by indexing's own readers.
    SupportType = 0,
    // A type that an open gate lets through.
    GateOpenPassage = 1,
};

struct AuthoredBinderTypeReference {
    // The lookup key of the document that names the type.
    std::string document;
    AuthoredBinderTypeRelation relation = AuthoredBinderTypeRelation::SupportType;
    std::string type_name;

    // Ordered by document, then relation, then type name.
    friend auto operator<=>(const AuthoredBinderTypeReference&, const AuthoredBinderTypeReference&) = default;
};

}  // namespace kelvane_game_assets::world_definitions
