#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/placeable_object_definition_lowering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/commerce_building_facility.hpp"
#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/placeable_footprint_grid.hpp"
#include "game-assets/world_definitions/lower/bestiary_entry_links.hpp"
#include "game-assets/world_definitions/lower/catalogue_entry_lowering.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/economy_component_transactions.hpp"
#include "game-assets/world_definitions/lower/information_view_classes.hpp"
#include "game-assets/world_definitions/lower/named_binders_and_interaction_containers.hpp"
#include "game-assets/world_definitions/lower/named_physical_presentation_source_lowering.hpp"
#include "game-assets/world_definitions/lower/object_kind_classification.hpp"
#include "game-assets/world_definitions/lower/object_selected_ui_broadcast_source_lowering.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using source_document::OrderedSourceElement;

template <class T>
using Lowered = tl::expected<T, WorldDefinitionLoweringError>;

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

bool is_blank(std::string_view text) {
    return kelvane_fpk::text::trim_white_space(text).empty();
}

bool declares_any(const SourceDefinition& definition, std::initializer_list<std::string_view> types) {
    return std::any_of(types.begin(), types.end(),
                       [&](std::string_view type) { return source_document_declares_type(definition, type); });
}

bool is_abstract(const SourceDefinition& definition) {
    const auto abstract = find_source_attribute_value(definition.element(), "abstract");
    if (!abstract)
        return false;
    const std::string word = normalize_source_key(*abstract);
    return word == "1" || word == "true";
}

bool has_placement_event(const SourceDefinition& definition) {
    return find_inherited_source_element_with_attribute(definition, "event", "msg", "FA_SETPLACEMENTOBJECT") != nullptr;
}

bool parse_authored_flag(std::optional<std::string_view> text) {
    if (!text)
        return false;
    const std::string word = normalize_source_key(*text);
    return word == "1" || word == "yes" || word == "true";
}

// A non-blank attribute value.
std::optional<std::string_view> non_blank_attribute(const OrderedSourceElement& element, std::string_view name) {
    const auto value = find_source_attribute_value(element, name);
    if (!value || is_blank(*value))
        return std::nullopt;
    return value;
}

// The "modelfile", else the "actorfile", when not blank.
std::optional<std::string_view> model_path_of(const OrderedSourceElement& element) {
    if (const auto model = non_blank_attribute(element, "modelfile"))
        return model;
    return non_blank_attribute(element, "actorfile");
}

// A finite scale above zero (subnormals pass), or the message.
Lowered<float> read_positive_scale(const SourceDefinition& definition, std::string_view text,
                                   std::string_view message) {
    const auto scale = source_document::parse_source_f32(text);
    if (!scale || !std::isfinite(*scale) || !(*scale > 0.0F))
        return tl::unexpected(definition_error(definition, std::string(message)));
    return *scale;
}

Lowered<std::int32_t> read_dollars_as_cents(const SourceDefinition& definition, std::string_view text,
                                            std::string_view invalid_message) {
    const auto dollars = source_document::parse_source_f64(text);
    if (!dollars)
        return tl::unexpected(definition_error(definition, std::string(invalid_message)));
    return dollars_to_stored_cents(*dollars, definition.document(), definition.element());
}

// "icon3Doffset" metres as centimetres (nearest, clamped to i16) and "icon3Dscale" (1.0 unless it parses).
tl::expected<void, WorldDefinitionLoweringError> read_icon_placement(const SourceDefinition& definition,
                                                                     ObjectDefinition& object) {
    const OrderedSourceElement* placement = find_inherited_source_element(definition, "FAPlacementData");
    if (placement == nullptr)
        return {};
    if (const auto offset_text = find_source_attribute_value(*placement, "icon3Doffset")) {
        const auto offset = parse_source_f32_triplet(*offset_text);
        if (!offset)
            return tl::unexpected(offset.error());
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const double cm = std::round(static_cast<double>((*offset)[axis]) * 100.0);
            object.icon_offset_cm[axis] =
                std::isnan(cm) ? std::int16_t{0} : static_cast<std::int16_t>(std::clamp(cm, -32768.0, 32767.0));
        }
    }
    if (const auto scale_text = find_source_attribute_value(*placement, "icon3Dscale"))
        if (const auto scale = source_document::parse_source_f32(*scale_text))
            object.icon_scale = *scale;
    return {};
}

// The image of the toggle button's "default" element and the text key of its "UIHelpInfo".
void read_toggle_button_ids(const SourceDefinition& definition, ObjectDefinition& object) {
    const OrderedSourceElement* button = find_inherited_source_element(definition, "UIToggleButton");
    if (button == nullptr)
        return;
    if (const OrderedSourceElement* image = find_source_descendant_element(*button, "default"))
        if (const auto path = find_source_attribute_value(*image, "image"))
            object.icon_id = stable_id_from_source_key(*path);
    if (const OrderedSourceElement* help = find_source_descendant_element(*button, "UIHelpInfo"))
        if (const auto ids = find_source_attribute_value(*help, "ids"))
            object.help_id = stable_id_from_source_key(*ids);
}

// The ids of the biome element's children, in document order, with each one's primary flag.
Lowered<std::vector<std::pair<DefinitionId, bool>>> read_biome_entries(const SourceDefinition& definition,
                                                                       const OrderedSourceElement* biome_data) {
    std::vector<std::pair<DefinitionId, bool>> entries;
    if (biome_data == nullptr)
        return entries;
    for (const OrderedSourceElement& child : biome_data->child_elements()) {
        bool primary = false;
        if (const auto word = find_source_attribute_value(child, "primary")) {
            const std::string normal = normalize_source_key(*word);
            if (normal == "1" || normal == "yes" || normal == "true")
                primary = true;
            else if (normal != "0" && normal != "no" && normal != "false")
                return tl::unexpected(
                    definition_error(definition, fmt::format("invalid authored primary biome boolean {}", *word)));
        }
        entries.emplace_back(stable_id_from_source_key(child.name.view()), primary);
    }
    return entries;
}

DefinitionId biome_location_id(const OrderedSourceElement* biome_data) {
    if (biome_data == nullptr)
        return {};
    const auto location = find_source_attribute_value(*biome_data, "location");
    return location ? stable_id_from_source_key(*location) : DefinitionId{};
}

bool has_ground_fit_component(const SourceDefinition& definition) {
    return find_inherited_source_element(definition, "TQGroundFitComponent") != nullptr ||
           find_inherited_source_element(definition, "TQMultiGroundFitComponent") != nullptr;
}

// What both forms read alike: names, type ids, broadcasts, detach actions, the trick test, the view class, the
// bestiary link, the named binders, the slots and the transactions.
tl::expected<void, WorldDefinitionLoweringError> read_shared_members(const SourceDefinition& definition,
                                                                     ObjectDefinition& object) {
    object.id = stable_id_from_source_key(definition.key);
    object.names = definition_name_and_primary_types(definition);
    object.type_ids = collect_definition_type_id_set(definition);
    object.selected_ui_broadcasts = lower_selected_ui_broadcast_events(definition);
    object.detach_actions = read_detach_destinations(definition);
    object.has_tricks = !collect_source_elements_across_types(definition, "FAAITrickComponent").empty();
    auto binders = lower_named_binders(definition);
    if (!binders)
        return tl::unexpected(std::move(binders.error()));
    object.named_binders = std::move(binders->named_binders);
    object.main_splash_scale = binders->main_splash_scale;
    const auto view_class = resolve_information_view_class_name(definition);
    if (!view_class)
        return tl::unexpected(view_class.error());
    object.information_view_class_id = *view_class;
    const auto bestiary = lower_bestiary_entry_link(definition);
    if (!bestiary)
        return tl::unexpected(bestiary.error());
    object.bestiary_entry_id = *bestiary;
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> read_slots_and_transactions(const SourceDefinition& definition,
                                                                             ObjectDefinition& object) {
    auto slots = lower_object_binders_and_containers(definition);
    if (!slots)
        return tl::unexpected(std::move(slots.error()));
    object.interaction_slots = std::move(*slots);
    auto transactions = lower_economy_component_transactions(definition);
    if (!transactions)
        return tl::unexpected(std::move(transactions.error()));
    object.transactions = std::move(*transactions);
    return {};
}

// The actor's scene as found, or none; an actor document's path.
std::optional<SourceDefinition> adoption_actor_definition(const SourceDefinition& definition,
                                                          std::span<const SourceDefinition> documents,
                                                          const DerivedDefinitionIndex* derived) {
    if (const OrderedSourceElement* actor = find_inherited_source_element(definition, "TQActorComponent"))
        if (non_blank_attribute(*actor, "actorfile"))
            return definition;
    if (derived != nullptr)
        return find_derived_source_document_with_attribute(definition, *derived, "TQActorComponent", "actorfile");
    return find_derived_source_document_with_attribute(definition, documents, "TQActorComponent", "actorfile");
}

tl::expected<void, WorldDefinitionLoweringError> lower_adoption_form(const SourceDefinition& definition,
                                                                     std::span<const SourceDefinition> documents,
                                                                     const DerivedDefinitionIndex* derived,
                                                                     const ModelSceneTable& model_scenes,
                                                                     LoweredDefinitionFragment& fragment) {
    if (!source_document_declares_type(definition, "animal") ||
        find_inherited_source_element(definition, "UIToggleButton") == nullptr || !has_placement_event(definition))
        return {};
    const auto actor_definition = adoption_actor_definition(definition, documents, derived);
    if (!actor_definition)
        return {};
    const OrderedSourceElement* actor = find_inherited_source_element(*actor_definition, "TQActorComponent");
    const auto actor_file = actor ? non_blank_attribute(*actor, "actorfile") : std::nullopt;
    if (!actor_file)
        return tl::unexpected(
            definition_error(definition, "authored animal adoption binder has no TQActorComponent actorfile"));

    ObjectDefinition object;
    if (const auto scale_text = find_source_attribute_value(*actor, "scale")) {
        const auto scale = read_positive_scale(definition, *scale_text,
                                               "authored animal presentation scale must be finite and positive");
        if (!scale)
            return tl::unexpected(scale.error());
        object.scale = *scale;
    }
    read_toggle_button_ids(definition, object);
    if (const OrderedSourceElement* economy = find_inherited_source_element(definition, "FAEconomyComponent"))
        if (const auto cost = find_source_attribute_value(*economy, "cost")) {
            const auto cents = read_dollars_as_cents(definition, *cost, "invalid authored animal cost");
            if (!cents)
                return tl::unexpected(cents.error());
            object.price_cents = *cents;
        }
    if (auto icon = read_icon_placement(definition, object); !icon)
        return icon;
    const OrderedSourceElement* biome_data = find_inherited_source_element(definition, "TQGBiomeData");
    auto biomes = read_biome_entries(definition, biome_data);
    if (!biomes)
        return tl::unexpected(std::move(biomes.error()));
    std::stable_partition(biomes->begin(), biomes->end(), [](const auto& entry) { return entry.second; });
    for (const auto& [id, primary] : *biomes)
        object.biome_ids.push_back(id);
    object.biome_location_id = biome_location_id(biome_data);
    const auto scene = model_scenes.find(normalize_source_key(*actor_file));
    if (scene == model_scenes.end())
        return tl::unexpected(definition_error(
            definition, fmt::format("authored animal actor {} has no resolved model scene", *actor_file)));
    object.scene_id = stable_id_from_name(scene->second);

    if (auto shared = read_shared_members(definition, object); !shared)
        return shared;
    if (auto read = read_slots_and_transactions(definition, object); !read)
        return read;
    object.ground_fit = true;
    object.foliage_kind = 3;
    object.placement_class = ObjectPlacementClass::Other;
    object.object_kind = static_cast<std::uint8_t>(ObjectKind::Animal);
    const DefinitionId help_id = object.help_id;
    const DefinitionId icon_id = object.icon_id;
    fragment.objects.push_back(std::move(object));

    lower_object_catalogue_entry(definition, static_cast<std::uint8_t>(ObjectKind::Animal), help_id, icon_id, fragment);
    CatalogueEntry& entry = fragment.catalogue.back();
    entry.category = CatalogueCategory::Animals;
    entry.entry_kind = 4;
    return {};
}

// Whether an animal the object form lowers is placed through the adoption binder of its species instead.
bool is_placed_through_adoption_binder(const SourceDefinition& definition, std::span<const SourceDefinition> documents,
                                       const ModelSceneTable& model_scenes) {
    if (!source_document_declares_type(definition, "animal"))
        return false;
    std::optional<SourceDefinition> species;
    if (definition_is_of_type(definition, definition)) {
        species = definition;
    } else {
        for (const SourceDefinition& candidate : documents)
            if (definition_is_of_type(definition, candidate)) {
                species = candidate;
                break;
            }
    }
    if (!species || species->entry.document == definition.entry.document || !is_abstract_animal_binder(*species) ||
        !has_placement_event(*species))
        return false;
    const OrderedSourceElement* actor = find_inherited_source_element(*species, "TQActorComponent");
    const auto actor_file = actor ? non_blank_attribute(*actor, "actorfile") : std::nullopt;
    return actor_file && model_scenes.contains(normalize_source_key(*actor_file));
}

tl::expected<void, WorldDefinitionLoweringError> lower_object_form(const SourceDefinition& definition,
                                                                   std::span<const SourceDefinition> documents,
                                                                   const ModelSceneTable& model_scenes,
                                                                   LoweredDefinitionFragment& fragment) {
    const std::vector<const OrderedSourceElement*> binders =
        collect_all_source_elements_across_types(definition, "TQNamedBinder");
    std::vector<const OrderedSourceElement*> main_binders;
    for (const OrderedSourceElement* binder : binders)
        if (const auto name = find_source_attribute_value(*binder, "binderName");
            name && source_names_match_loosely(*name, "mainObj"))
            main_binders.push_back(binder);

    const OrderedSourceElement* model_element = nullptr;
    for (const OrderedSourceElement* binder : main_binders)
        if ((model_element = find_scene_graph_component_element(*binder)) != nullptr)
            break;
    if (binders.empty())
        for (const std::string_view name :
             {"TQSimpleLODComponent", "TQSceneGraphComponent", "TQRSceneGraphComponent", "TQActorComponent"}) {
            const OrderedSourceElement* candidate = find_inherited_source_element(definition, name);
            if (candidate != nullptr && model_path_of(*candidate)) {
                model_element = candidate;
                break;
            }
        }
    const std::optional<std::string_view> own_model = model_element ? model_path_of(*model_element) : std::nullopt;

    static constexpr std::array<std::string_view, 2> kProp = {"s_prop", "prop"};
    std::optional<SourceDefinition> prop;
    if (const auto prop_key = find_inherited_source_property(definition, kProp))
        prop = find_source_document_by_path(*definition.index, *prop_key);
    const OrderedSourceElement* prop_element = nullptr;
    if (prop) {
        prop_element = find_inherited_source_element(*prop, "TQSimpleLODComponent");
        if (prop_element == nullptr)
            prop_element = find_inherited_source_element(*prop, "TQSceneGraphComponent");
    }
    const std::optional<std::string_view> prop_model =
        prop_element ? non_blank_attribute(*prop_element, "modelfile") : std::nullopt;
    const std::optional<std::string_view> model_path = own_model ? own_model : prop_model;
    if (!model_path && !source_document_declares_type(definition, "entity"))
        return {};

    ObjectDefinition object;
    if (const OrderedSourceElement* scale_element = model_element ? model_element : prop_element)
        if (const auto scale_text = find_source_attribute_value(*scale_element, "scale")) {
            const auto scale =
                read_positive_scale(definition, *scale_text, "authored presentation scale must be finite and positive");
            if (!scale)
                return tl::unexpected(scale.error());
            object.scale = *scale;
        }

    std::optional<std::string> presentation;
    if (model_path) {
        const std::string key = normalize_source_key(*model_path);
        if (const auto found = model_scenes.find(key); found != model_scenes.end()) {
            presentation = found->second;
        } else {
            const bool simple_lod =
                model_element && source_names_match_loosely(model_element->name, "TQSimpleLODComponent");
            const bool physical_main = std::any_of(main_binders.begin(), main_binders.end(), [&](const auto* binder) {
                return find_scene_graph_component_element(*binder) == model_element &&
                       find_source_descendant_element(*binder, "TQPhysObj") != nullptr;
            });
            if (!simple_lod && !physical_main)
                return tl::unexpected(definition_error(
                    definition, fmt::format("authored presentation {} has no resolved model scene", key)));
            engine::log::warn(kAuthoredPlacementObjectSourceLoweringTarget,
                              "world object has no presentation model; retaining its logical definition",
                              {{"definition", definition.document().path}, {"presentation", key}});
        }
    }

    const bool placement_button =
        find_inherited_source_element(definition, "UIToggleButton") != nullptr && has_placement_event(definition);
    if (model_path && main_binders.empty() && !placement_button)
        return {};

    const OrderedSourceElement* placement = find_inherited_source_element(definition, "FAPlacementData");
    const auto size = read_authored_footprint_size(placement);
    if (!size)
        return tl::unexpected(size.error());
    const bool automatic_footprint = !*size && parse_authored_flag(find_source_attribute_across_types(
                                                   definition, "FAPlacementData", "autoFootprint"));
    const std::optional<FootprintBox> box =
        placement_button ? authored_footprint_box(definition, *size) : std::optional<FootprintBox>{};

    const ObjectKind kind = classify_definition_object_kind(definition);
    object.object_kind = static_cast<std::uint8_t>(kind);
    object.placement_class = classify_definition_placement_class(definition, kind);
    read_toggle_button_ids(definition, object);

    if (const OrderedSourceElement* economy = find_economy_component_cost(definition.element())) {
        const auto cents = read_dollars_as_cents(definition, *find_source_attribute_value(*economy, "cost"),
                                                 "invalid authored placement cost");
        if (!cents)
            return tl::unexpected(cents.error());
        object.price_cents = *cents;
    }
    if (const OrderedSourceElement* upkeep =
            find_source_descendant_element_with_attribute(definition.element(), "FATransaction", "name", "upkeep")) {
        if (const auto period = find_source_attribute_value(*upkeep, "period");
            period && !source_names_match_loosely(*period, "monthly"))
            return tl::unexpected(WorldDefinitionLoweringError{
                definition.document().path, "authored object upkeep does not use the supported monthly cadence",
                definition.element().span});
        if (const auto cost = find_source_attribute_value(*upkeep, "cost")) {
            const auto cents = read_dollars_as_cents(definition, *cost, "invalid authored monthly upkeep");
            if (!cents)
                return tl::unexpected(cents.error());
            object.upkeep_cents_per_month = *cents;
        }
    }

    if (presentation) {
        const auto own = model_scenes.find(normalize_source_key(definition.document().path));
        object.scene_id = stable_id_from_name(own != model_scenes.end() ? own->second : *presentation);
    }
    auto presentations = model_path ? lower_parented_binder_presentations(definition, model_scenes)
                                    : lower_physical_binder_presentations(definition, model_scenes);
    if (!presentations)
        return tl::unexpected(std::move(presentations.error()));
    object.named_physical_presentations = std::move(*presentations);

    object.ground_fit = has_ground_fit_component(definition) || (prop && has_ground_fit_component(*prop));
    const OrderedSourceElement* physics = find_inherited_source_element(definition, "TQRealPhysicsComponent");
    const SourceDefinition& physics_owner = physics == nullptr && prop ? *prop : definition;
    if (physics == nullptr && prop)
        physics = find_inherited_source_element(*prop, "TQRealPhysicsComponent");
    if (physics != nullptr) {
        const auto parameters = read_real_physics_parameters(physics_owner, *physics);
        if (!parameters)
            return tl::unexpected(parameters.error());
        object.real_physics = *parameters;
    }

    const OrderedSourceElement* biome_data = find_inherited_source_element(definition, "TQGBiomeData");
    if (biome_data != nullptr)
        for (const OrderedSourceElement& child : biome_data->child_elements())
            object.biome_ids.push_back(stable_id_from_source_key(child.name.view()));
    object.biome_location_id = biome_location_id(biome_data);
    if (auto icon = read_icon_placement(definition, object); !icon)
        return icon;

    if (placement_button && automatic_footprint) {
        if (auto made = lower_placeable_definition(definition, std::nullopt, true, object.price_cents, fragment); !made)
            return made;
    } else if (box) {
        if (auto made = lower_placeable_definition(definition, box, false, object.price_cents, fragment); !made)
            return made;
    }
    if (auto read = read_slots_and_transactions(definition, object); !read)
        return read;
    if (auto facility =
            lower_commerce_building_facility(definition, object.interaction_slots, object.transactions, fragment);
        !facility)
        return facility;

    if (parse_authored_flag(
            find_source_attribute_across_types(definition, "TQAIEntityDataShared", "b_DonationAcceptor")))
        object.declared_properties |= object_tag_flags::kDonationAcceptor;
    const std::vector<const OrderedSourceElement*> placements =
        collect_source_elements_across_types(definition, "FAPlacementData");
    if (!placements.empty()) {
        static constexpr std::array<std::string_view, 1> kDeletable = {"deletable"};
        const auto with_attribute = std::find_if(placements.begin(), placements.end(), [](const auto* element) {
            return find_source_attribute_value(*element, kDeletable).has_value();
        });
        const auto deletable = read_child_field_bool(
            with_attribute != placements.end() ? **with_attribute : *placements.front(), kDeletable, true);
        if (!deletable)
            return tl::unexpected(deletable.error());
        if (*deletable)
            object.declared_properties |= object_tag_flags::kDeletable;
    }
    if (source_document_declares_type(definition, "Poop"))
        object.declared_properties |= object_tag_flags::kAnimalWaste;

    if (auto shared = read_shared_members(definition, object); !shared)
        return shared;
    auto food = read_food_container_data(definition);
    if (!food)
        return tl::unexpected(std::move(food.error()));
    object.food_container = *food;
    object.foliage_kind = foliage_kind_of_definition(definition);

    const DefinitionId help_id = object.help_id;
    const DefinitionId icon_id = object.icon_id;
    fragment.objects.push_back(std::move(object));
    if (placement_button && !is_placed_through_adoption_binder(definition, documents, model_scenes))
        lower_object_catalogue_entry(definition, static_cast<std::uint8_t>(kind), help_id, icon_id, fragment);
    return {};
}

}  // namespace

tl::expected<RealPhysicsParameters, WorldDefinitionLoweringError> read_real_physics_parameters(
    const SourceDefinition& definition, const OrderedSourceElement& component) {
    RealPhysicsParameters physics{1.0F, 1.0F, 2.0F};
    for (const auto& [name, field] : {std::pair{std::string_view("shapeRadius"), &physics.shape_radius},
                                      std::pair{std::string_view("maxSplashSpeed"), &physics.max_splash_speed},
                                      std::pair{std::string_view("maxSplashStrength"), &physics.max_splash_strength}}) {
        const auto text = find_source_attribute_value(component, name);
        if (!text)
            continue;
        const auto value = source_document::parse_source_f32(*text);
        if (!value)
            return tl::unexpected(definition_error(definition, fmt::format("invalid {}", name)));
        *field = *value;
    }
    return physics;
}

tl::expected<std::optional<FoodContainerData>, WorldDefinitionLoweringError> read_food_container_data(
    const SourceDefinition& definition) {
    const auto level_text = find_source_attribute_across_types(definition, "TQAIEntityDataInstance", "f_FoodLevel");
    if (!level_text)
        return std::nullopt;
    const auto level = source_document::parse_source_f32(*level_text);
    if (!level || !std::isfinite(*level) || *level < 0.0F || *level > 100.0F)
        return tl::unexpected(definition_error(
            definition, fmt::format("invalid authored f_FoodLevel {}; expected 0..=100", *level_text)));
    FoodContainerData food;
    food.food_level_q16 = static_cast<std::int32_t>(std::round(static_cast<double>(*level) * 65536.0));
    if (const auto water = find_source_attribute_across_types(definition, "TQAIEntityDataShared", "b_Water")) {
        const std::string word = normalize_source_key(*water);
        if (word == "1" || word == "yes" || word == "true")
            food.holds_water = true;
        else if (word != "0" && word != "no" && word != "false")
            return tl::unexpected(definition_error(definition, fmt::format("invalid authored b_Water {}", *water)));
    }
    if (const auto prop = find_source_attribute_across_types(definition, "TQAIEntityDataShared", "s_prop")) {
        const std::string key = normalize_source_key(*prop);
        if (!key.empty() && key != "none")
            food.prop_id = stable_id_from_name(key);
    }
    return food;
}

std::uint8_t foliage_kind_of_definition(const SourceDefinition& definition) {
    if (source_document_declares_type(definition, "tree"))
        return 0;
    if (declares_any(definition, {"plant", "marineplant"}))
        return 1;
    if (source_document_declares_type(definition, "rock"))
        return 2;
    return 3;
}

bool is_abstract_animal_binder(const SourceDefinition& definition) {
    if (!source_names_match_loosely(definition.element().name, "TQTypedBinder") ||
        declares_any(definition, {"path", "curb"}))
        return false;
    if (declares_any(definition, {"fence", "gate"}) &&
        find_inherited_source_element(definition, "UIToggleButton") != nullptr)
        return false;
    return source_document_declares_type(definition, "animal") && is_abstract(definition);
}

tl::expected<void, WorldDefinitionLoweringError> lower_placeable_object_definition(
    const SourceDefinition& definition, std::span<const SourceDefinition> documents,
    const DerivedDefinitionIndex* derived, const ModelSceneTable& model_scenes, LoweredDefinitionFragment& fragment) {
    if (!source_names_match_loosely(definition.element().name, "TQTypedBinder"))
        return {};
    if (declares_any(definition, {"fence", "gate"})) {
        if (find_inherited_source_element(definition, "UIToggleButton") != nullptr)
            return {};
        const DefinitionId id = stable_id_from_source_key(definition.key);
        if (std::any_of(fragment.objects.begin(), fragment.objects.end(),
                        [&](const ObjectDefinition& object) { return object.id == id; }))
            return {};
    }
    if (declares_any(definition, {"path", "curb"}))
        return {};
    if (is_abstract_animal_binder(definition))
        return lower_adoption_form(definition, documents, derived, model_scenes, fragment);
    // Abstract staff definitions belong to the staff family catalogue; other abstract definitions are not objects.
    if (is_abstract(definition))
        return {};
    return lower_object_form(definition, documents, model_scenes, fragment);
}

}  // namespace kelvane_game_assets::world_definitions::lower
