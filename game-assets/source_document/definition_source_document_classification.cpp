#include "game-assets/source_document/definition_source_document_classification.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/source_element_name_search.hpp"

namespace kelvane_game_assets::source_document {
namespace {

using Class = DefinitionSourceDocumentClass;

template <std::size_t N>
bool is_one_of(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

constexpr std::array<std::string_view, 5> kUserInterfaceRoots = {"uilayout", "uilistbox", "imeuiconfig",
                                                                 "fatrickbuttonmgr", "fatourdatafeedback"};
constexpr std::array<std::string_view, 6> kBehaviorTaskRoots = {"tricks",       "gestures",     "fapuzzlemgr",
                                                                "behaviorsets", "fagesturemgr", "tqaitasktemplatelist"};
constexpr std::array<std::string_view, 5> kScenarioPaths = {"scenario/", "campaigns/", "maps/", "locations/",
                                                            "photochall/"};
constexpr std::array<std::string_view, 7> kScenarioRoots = {"maps",      "campaign",   "scenario",  "saveroot",
                                                            "scenarios", "tqcampaign", "challenges"};
constexpr std::array<std::string_view, 11> kSoundRoots = {
    "ambient",       "soundtags",      "tqsoundmgr",      "uisoundmgr",      "ambientbiomes",  "ambientsounds",
    "faworldsndmgr", "ambientallowed", "tqsoundstagemgr", "ambientsallowed", "faaiambientsmgr"};
constexpr std::array<std::string_view, 3> kParticleRoots = {"tqwaterfall", "tqparticledictionary", "tqdx9renderer"};
constexpr std::array<std::string_view, 4> kEntityRoots = {"tqphysobj", "biomeoptions", "tqtypedbinder",
                                                          "tqgbiomeobjects"};
constexpr std::array<std::string_view, 9> kWorldSettingsRoots = {
    "fog", "water", "crowd", "lights", "tqgbiome", "suspense", "skylayers", "loddistances", "tqworldenvironment"};
constexpr std::array<std::string_view, 45> kManagerRoots = {"hotkeys",
                                                            "faaimgr",
                                                            "startup",
                                                            "fastatus",
                                                            "tqcontext",
                                                            "fatankmgr",
                                                            "famainmode",
                                                            "faworldmgr",
                                                            "fatourdata",
                                                            "tqgmanager",
                                                            "tqluaconfig",
                                                            "tqlocalemgr",
                                                            "faaishowmgr",
                                                            "fadevconsole",
                                                            "tqtimekeeper",
                                                            "fadiseasemgr",
                                                            "faaiguestmgr",
                                                            "faaistaffmgr",
                                                            "faeconomymgr",
                                                            "tquseroptions",
                                                            "faadoptionmgr",
                                                            "fafeedbackmgr",
                                                            "tqgrampagemgr",
                                                            "falocationmgr",
                                                            "watercleaning",
                                                            "faphotomanager",
                                                            "fatourdataattr",
                                                            "faexpansioninfo",
                                                            "tqginfluencemgr",
                                                            "tquserprofilemgr",
                                                            "tqgpathfindermgr",
                                                            "tankmanipulation",
                                                            "faadoptionslotmgr",
                                                            "fauserstaffaction",
                                                            "tqscriptcontextmgr",
                                                            "fashowmixermanager",
                                                            "fashowtimermanager",
                                                            "fatourrecorderdata",
                                                            "fafavoriteanimalmgr",
                                                            "tqgentitytriggermgr",
                                                            "faphotochallengemgr",
                                                            "tqgtraversabilitymgr",
                                                            "fatankmanipulationui",
                                                            "timeofdayupdateinterval",
                                                            "faaistaffwatercleaningmgr"};

bool starts_with_any(std::string_view text, std::span<const std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return text.starts_with(prefix); });
}

// The classes that only the root's name decides, after every path and tell-tale rule.
Class class_of_root_name(std::string_view name) {
    if (is_one_of(name, kWorldSettingsRoots))
        return Class::WorldSettings;
    if (name == "tqterrain")
        return Class::Terrain;
    if (name == "binder")
        return Class::BindersAndExpansionInfo;
    if (name == "famovielist")
        return Class::SchemasAndMovieLists;
    if (is_one_of(name, kManagerRoots))
        return Class::Managers;
    return Class::Unclassified;
}

}  // namespace

bool any_child_element_contains_named(std::span<const OrderedSourceNode> nodes, std::string_view name) {
    return std::any_of(nodes.begin(), nodes.end(), [&](const OrderedSourceNode& node) {
        const OrderedSourceElement* element = node.as_element();
        return element != nullptr && world_definitions::source_element_contains_named(*element, name);
    });
}

DefinitionSourceDocumentClass classify_definition_source_document(const OrderedSourceDocument& document) {
    const std::string n = lower_ascii(document.root.name.view());
    const std::string p = normalized_source_path_string(document);
    const SourceDocumentKind k = document.kind;
    const std::span<const OrderedSourceNode> c = document.root.children;
    const auto contains = [&](std::string_view name) { return any_child_element_contains_named(c, name); };

    if (k == SourceDocumentKind::Xdr || p.starts_with("schema/"))
        return Class::SchemasAndMovieLists;
    if (k == SourceDocumentKind::TxtKeys)
        return Class::TextKeys;
    if (n == "terrdeformationui" && document.root.attribute("tankFloorSpeed") != nullptr)
        return Class::WorldSettings;
    if (contains("TQHelpEntry"))
        return Class::WorldSettings;
    if (n == "faapp" || n == "ui" || p.starts_with("ui/") || is_one_of(n, kUserInterfaceRoots))
        return Class::UserInterface;
    if (contains("LOC_STRING") || p.starts_with("lang/"))
        return Class::LocalizedStrings;
    if (k == SourceDocumentKind::Tsk || k == SourceDocumentKind::Beh || is_one_of(n, kBehaviorTaskRoots))
        return Class::BehaviorTasks;
    if (n == "fapuzzle")
        return Class::WorldSettings;
    if (starts_with_any(p, kScenarioPaths) || is_one_of(n, kScenarioRoots))
        return Class::ScenariosAndMaps;
    // "world/sound" without a separator, so that world/soundtags.xml counts too.
    if (p.starts_with("sounds/") || p.starts_with("world/sound") || contains("soundtags") || contains("TQSoundtag") ||
        is_one_of(n, kSoundRoots))
        return Class::Sound;
    if (contains("TQParticleDictionary") || is_one_of(n, kParticleRoots))
        return Class::ParticleEffects;
    if (p.starts_with("entities/") || is_one_of(n, kEntityRoots))
        return Class::EntityDefinitions;
    if (p.starts_with("world/terrain"))
        return Class::Terrain;
    if (const Class by_root = class_of_root_name(n); by_root != Class::Unclassified)
        return by_root;
    if (p.starts_with("xpinfo/"))
        return Class::BindersAndExpansionInfo;
    return Class::Unclassified;
}

}  // namespace kelvane_game_assets::source_document
