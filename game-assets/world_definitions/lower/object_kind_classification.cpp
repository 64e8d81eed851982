#include "game-assets/world_definitions/lower/object_kind_classification.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace kelvane_game_assets::world_definitions::lower {

ObjectKind classify_definition_object_kind(const SourceDefinition& definition) {
    static constexpr std::array<std::pair<std::string_view, ObjectKind>, 16> kDeclaredKinds = {{
        {"entrance", ObjectKind::Gate},
        {"fence", ObjectKind::Fence},
        {"path", ObjectKind::Path},
        {"shelter", ObjectKind::Shelter},
        {"food", ObjectKind::Food},
        {"water", ObjectKind::Water},
        {"enrichment", ObjectKind::Enrichment},
        {"donationbox", ObjectKind::DonationBox},
        {"bin", ObjectKind::Bin},
        {"bench", ObjectKind::Bench},
        {"facility", ObjectKind::Facility},
        {"tank", ObjectKind::Tank},
        {"showstage", ObjectKind::ShowStage},
        {"station", ObjectKind::Station},
        {"vehicle", ObjectKind::Vehicle},
        {"laboratory", ObjectKind::Laboratory},
    }};
    for (const auto& [type_name, kind] : kDeclaredKinds)
        if (source_document_declares_type(definition, type_name))
            return kind;
    return ObjectKind::Scenery;
}

ObjectPlacementClass classify_definition_placement_class(const SourceDefinition& definition, ObjectKind kind) {
    static constexpr std::array<std::pair<std::string_view, ObjectPlacementClass>, 4> kDeclaredClasses = {{
        {"entrance", ObjectPlacementClass::Entrance},
        {"fence", ObjectPlacementClass::Fence},
        {"foliage", ObjectPlacementClass::Foliage},
        {"building", ObjectPlacementClass::Building},
    }};
    for (const auto& [type_name, placement_class] : kDeclaredClasses)
        if (source_document_declares_type(definition, type_name))
            return placement_class;
    return object_kind_is_building(kind) ? ObjectPlacementClass::Building : ObjectPlacementClass::Other;
}

bool object_kind_is_building(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Shelter:
        case ObjectKind::DonationBox:
        case ObjectKind::Bin:
        case ObjectKind::Bench:
        case ObjectKind::Facility:
        case ObjectKind::ShowStage:
        case ObjectKind::Station:
        case ObjectKind::Laboratory:
            return true;
        default:
            return false;
    }
}

}  // namespace kelvane_game_assets::world_definitions::lower
