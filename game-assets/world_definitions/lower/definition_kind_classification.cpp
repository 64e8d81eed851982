#include "game-assets/world_definitions/lower/definition_kind_classification.hpp"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using Kind = DefinitionLoweringKind;

struct TypeNameKind {
    std::string_view type_name;
    Kind kind;
};

// Type names in normal key form; the first entry that equals the name wins.
constexpr std::array kTypeNameKinds = std::to_array<TypeNameKind>({
    {"tqtypedbinder", Kind::Unlowered},
    {"tqregistry", Kind::Unlowered},
    {"tqgmanager", Kind::Unlowered},
    {"startup", Kind::Unlowered},
    {"timeofdayupdateinterval", Kind::Unlowered},
    {"tqgbiomeobjects", Kind::Unlowered},
    {"biomeoptions", Kind::Unlowered},
    {"tqterrain", Kind::Unlowered},
    {"graph", Kind::Unlowered},
    {"tqphysobj", Kind::Unlowered},
    {"faaistaffmgr", Kind::Unlowered},
    {"fadiseasemgr", Kind::Unlowered},
    {"tqgrampagemgr", Kind::Unlowered},
    {"cataloguemanager", Kind::Unlowered},
    {"catalogmanager", Kind::Unlowered},
    {"binder", Kind::Unlowered},
    {"faexpansioninfo", Kind::Unlowered},
    {"faapp", Kind::Unlowered},
    {"tqcontext", Kind::Unlowered},
    {"fadevconsole", Kind::Unlowered},
    {"tquseroptions", Kind::Unlowered},
    {"tqluaconfig", Kind::Unlowered},
    {"tquserprofilemgr", Kind::Unlowered},
    {"tqlocalemgr", Kind::Unlowered},
    {"famainmode", Kind::Unlowered},
    {"hotkeys", Kind::Unlowered},
    {"tqscriptcontextmgr", Kind::Unlowered},
    {"faadoptionmgr", Kind::Unlowered},
    {"faadoptionslotmgr", Kind::Unlowered},
    {"fafavoriteanimalmgr", Kind::Unlowered},
    {"tqgentitytriggermgr", Kind::Unlowered},
    {"fafeedbackmgr", Kind::Unlowered},
    {"tqginfluencemgr", Kind::Unlowered},
    {"tqgpathfindermgr", Kind::Unlowered},
    {"faworldmgr", Kind::Unlowered},
    {"tqgtraversabilitymgr", Kind::Unlowered},
    {"falocationmgr", Kind::Unlowered},
    {"fapuzzlemgr", Kind::Unlowered},
    {"tricks", Kind::Unlowered},
    {"fatankmanipulationui", Kind::Unlowered},
    {"tankmanipulation", Kind::Unlowered},
    {"faphotomanager", Kind::Unlowered},
    {"faphotochallengemgr", Kind::Unlowered},
    {"faaimgr", Kind::Unlowered},
    {"faeconomymgr", Kind::Unlowered},
    {"fastatus", Kind::Unlowered},
    {"loddistances", Kind::Unlowered},
    {"skylayers", Kind::Unlowered},
    {"suspense", Kind::Unlowered},
    {"water", Kind::Unlowered},
    {"crowd", Kind::Unlowered},
    {"faaiambientsmgr", Kind::Unlowered},
    {"entitydefinition", Kind::Object},
    {"objectdefinition", Kind::Object},
    {"object", Kind::Object},
    {"placeabledefinition", Kind::Placeable},
    {"placeable", Kind::Placeable},
    {"facilitydefinition", Kind::Facility},
    {"facility", Kind::Facility},
    {"maintenancedefinition", Kind::Maintenance},
    {"maintenance", Kind::Maintenance},
    {"cleanlinesspolicy", Kind::CleanlinessPolicy},
    {"staffdefinition", Kind::Staff},
    {"staff", Kind::Staff},
    {"staffjobdefinition", Kind::StaffJob},
    {"staffjob", Kind::StaffJob},
    {"guestdefinition", Kind::Guest},
    {"guest", Kind::Guest},
    {"fencedefinition", Kind::Fence},
    {"fence", Kind::Fence},
    {"pathdefinition", Kind::Path},
    {"path", Kind::Path},
    {"biomedefinition", Kind::Biome},
    {"tqgbiome", Kind::Biome},
    {"brushdefinition", Kind::Brush},
    {"brush", Kind::Brush},
    {"diseasedefinition", Kind::Disease},
    {"disease", Kind::Disease},
    {"treatmentdefinition", Kind::Treatment},
    {"treatment", Kind::Treatment},
    {"tranquilizerdefinition", Kind::Tranquilizer},
    {"tranquilizer", Kind::Tranquilizer},
    {"rampagerule", Kind::RampageRule},
    {"catalogueentry", Kind::CatalogueEntry},
    {"catalogentry", Kind::CatalogueEntry},
    {"bestiaryentry", Kind::BestiaryEntry},
    {"researchdefinition", Kind::Research},
    {"research", Kind::Research},
    {"unlockdefinition", Kind::Unlock},
    {"unlock", Kind::Unlock},
    {"ratingdefinition", Kind::Rating},
    {"rating", Kind::Rating},
    {"famethreshold", Kind::FameThreshold},
    {"fame", Kind::FameThreshold},
    {"awarddefinition", Kind::Award},
    {"award", Kind::Award},
    {"tankdefinition", Kind::Tank},
    {"tank", Kind::Tank},
    {"aquaticrequirement", Kind::AquaticRequirement},
    {"aquatic", Kind::AquaticRequirement},
    {"showstagedefinition", Kind::ShowStage},
    {"showstage", Kind::ShowStage},
    {"trickdefinition", Kind::Trick},
    {"trick", Kind::Trick},
    {"showruledefinition", Kind::ShowRule},
    {"showrule", Kind::ShowRule},
    {"stationdefinition", Kind::Station},
    {"station", Kind::Station},
    {"trackdefinition", Kind::Track},
    {"track", Kind::Track},
    {"vehicledefinition", Kind::Vehicle},
    {"vehicle", Kind::Vehicle},
    {"tourviewdefinition", Kind::TourView},
    {"tourview", Kind::TourView},
    {"fossilsetdefinition", Kind::FossilSet},
    {"fossilset", Kind::FossilSet},
    {"fossilpiecedefinition", Kind::FossilPiece},
    {"fossilpiece", Kind::FossilPiece},
    {"fossilslotdefinition", Kind::FossilSlot},
    {"fossilslot", Kind::FossilSlot},
    {"fapuzzle", Kind::FossilPuzzle},
    {"faphotomode", Kind::ImmersiveMode},
    {"fasuperstaffmode", Kind::ImmersiveMode},
    {"modetooldefinition", Kind::ImmersiveMode},
    {"modetool", Kind::ImmersiveMode},
    {"cameratuningdefinition", Kind::Camera},
    {"camera", Kind::Camera},
    {"environmentdefinition", Kind::Environment},
    {"environment", Kind::Environment},
    {"tqworldenvironment", Kind::Environment},
    {"weatherdefinition", Kind::Weather},
    {"weather", Kind::Weather},
    {"ambientspawndefinition", Kind::AmbientSpawn},
    {"ambientspawn", Kind::AmbientSpawn},
    {"simulationtimingdefinition", Kind::SimulationTiming},
    {"tqtimekeeper", Kind::SimulationTiming},
    {"faaiguestmgr", Kind::GuestManager},
    {"fatankmgr", Kind::TankManager},
    {"faaishowmgr", Kind::ShowManager},
    {"fashowtimermanager", Kind::ShowTimer},
    {"fashowmixermanager", Kind::ShowMixer},
    {"fatourdata", Kind::TourData},
    {"fatourdataattr", Kind::TourDataAttr},
    {"fatourrecorderdata", Kind::TourRecorderData},
    {"faaistaffwatercleaningmgr", Kind::WaterCleaning},
    {"watercleaning", Kind::WaterCleaning},
    {"fauserstaffaction", Kind::WaterCleaning},
    {"fog", Kind::Fog},
    {"lights", Kind::Lights},
    {"falocationentry", Kind::LocationEntry},
});
static_assert(kTypeNameKinds.size() == 150);

// The typed binders that a declared type alone makes a definition of its kind, tested in this order.
constexpr std::array<std::pair<std::string_view, Kind>, 4> kTypedBinderKinds = {{
    {"guest", Kind::Guest},
    {"station", Kind::Station},
    {"track", Kind::Track},
    {"vehicle", Kind::Vehicle},
}};

// Whether the element is a direct child of the document's root. Children are in document order with ascending spans,
// so this is a binary search however many siblings it has.
bool is_child_of_document_root(const source_document::OrderedSourceDocument& document,
                               const source_document::OrderedSourceElement& element) {
    const std::span<const source_document::OrderedSourceNode> children = document.root.children;
    std::size_t low = 0;
    std::size_t high = children.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        std::size_t at = middle;
        while (at < high && !children[at].is_element())
            ++at;
        if (at == high) {
            high = middle;
            continue;
        }
        const source_document::OrderedSourceElement& child = *children[at].as_element();
        if (&child == &element)
            return true;
        if (child.span.end <= element.span.start)
            low = at + 1;
        else if (child.span.start > element.span.start)
            high = middle;
        else
            return false;
    }
    return false;
}

// Weather definitions and ambient spawns written directly inside an environment document are lowered with it
// (`lower_environment_definition`); an "id" that also indexes one as a definition of its own does not lower it again.
bool is_lowered_with_its_environment(DefinitionLoweringKind kind, const SourceDefinition& definition) {
    const std::string_view inline_name = kind == Kind::Weather        ? "weatherDefinition"
                                         : kind == Kind::AmbientSpawn ? "ambientSpawn"
                                                                      : std::string_view();
    if (inline_name.empty() || definition.entry.is_document_root ||
        !source_names_match_loosely(definition.element().name, inline_name) ||
        !is_child_of_document_root(definition.document(), definition.element()))
        return false;
    SourceDefinition environment = definition;
    environment.entry.element = &definition.document().root;
    environment.entry.is_document_root = true;
    const std::string type_name = normalize_source_key(source_definition_type_name(environment));
    return type_name == "environmentdefinition" || type_name == "environment" || type_name == "tqworldenvironment";
}

}  // namespace

DefinitionLoweringKind initial_definition_lowering_kind(std::string_view type_name,
                                                        const SourceDefinition& definition) {
    if (type_name != "tqphysobj")
        return Kind::Unsupported;
    for (std::string_view component : {"TQOverheadCameraComponent", "TQFPSCameraComponent", "TQCameraComponent"})
        if (find_inherited_source_element(definition, component) != nullptr)
            return Kind::Camera;
    return Kind::Unsupported;
}

DefinitionLoweringKind classify_definition_kind(DefinitionLoweringKind initial, std::string_view type_name,
                                                const SourceDefinition& definition) {
    if (initial != Kind::Unsupported)
        return initial;
    const auto path = [&] { return source_document::normalized_source_path_string(definition.document()); };
    if (type_name == "fa2strings" && path().ends_with("peoplenames.xml"))
        return Kind::PersonNamePool;
    if (type_name == "terrdeformationui" && find_inherited_source_property(definition, "tankFloorSpeed"))
        return Kind::TerrainDeformationUi;
    if (type_name == "entries" && find_inherited_source_element(definition, "TQHelpEntry") != nullptr)
        return Kind::Unlowered;
    if (type_name == "entries") {
        const std::string entries_path = path();
        if (entries_path.starts_with("locations/") && entries_path.ends_with("initiallocs.xml"))
            return Kind::Unlowered;
    }
    if (type_name == "terrdeformationui")
        return Kind::Unlowered;
    if (source_names_match_loosely(definition.element().name, "TQTypedBinder"))
        for (const auto& [declared, kind] : kTypedBinderKinds)
            if (source_document_declares_type(definition, declared))
                return kind;
    for (const TypeNameKind& entry : kTypeNameKinds)
        if (entry.type_name == type_name)
            return is_lowered_with_its_environment(entry.kind, definition) ? Kind::Unlowered : entry.kind;
    return Kind::Unsupported;
}

}  // namespace kelvane_game_assets::world_definitions::lower
