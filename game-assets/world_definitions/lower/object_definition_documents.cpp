#include "game-assets/world_definitions/lower/object_definition_documents.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/placeable_object_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/bestiary_entry_links.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/economy_component_transactions.hpp"
#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"
#include "game-assets/world_definitions/lower/information_view_classes.hpp"
#include "game-assets/world_definitions/lower/named_binders_and_interaction_containers.hpp"
#include "game-assets/world_definitions/lower/object_kind_classification.hpp"
#include "game-assets/world_definitions/lower/object_selected_ui_broadcast_source_lowering.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

template <std::size_t N>
using Names = std::array<std::string_view, N>;

template <class T>
using Lowered = tl::expected<T, WorldDefinitionLoweringError>;

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string_view message) {
    return new_source_element_error(definition.document(), definition.element(), message);
}

Lowered<ObjectDestructionData> read_destruction(const SourceDefinition& definition,
                                                const OrderedSourceElement& element) {
    std::array<std::string_view, 5> texts;
    static constexpr Names<5> kRequired = {"explosionEffect", "explosionSound", "rubbleBinderName",
                                           "entityRuinBinderName", "secsToRemove"};
    for (std::size_t i = 0; i < kRequired.size(); ++i) {
        const auto text = read_required_child_field_text(element, std::span<const std::string_view>(&kRequired[i], 1));
        if (!text)
            return tl::unexpected(text.error());
        texts[i] = *text;
    }
    const auto seconds = source_document::parse_source_f64(texts[4]);
    if (!seconds)
        return tl::unexpected(definition_error(definition, "invalid destruction secsToRemove"));
    const auto nanos = seconds_to_stored_duration_nanos(*seconds, definition.document(), definition.element());
    if (!nanos)
        return tl::unexpected(nanos.error());

    ObjectDestructionData destruction;
    destruction.explosion_effect_id = stable_id_from_source_key(fmt::format("particle/{}", texts[0]));
    destruction.explosion_sound_cue_id =
        kelvane_game_data::stable_id::stable_id_from_name(fmt::format("audio-cue:{}", texts[1]));
    destruction.rubble_binder_id = stable_id_from_source_key(texts[2]);
    destruction.ruin_binder_id = stable_id_from_source_key(texts[3]);
    destruction.remove_after_nanos = *nanos;

    static constexpr Names<1> kParticles = {"numParticles"};
    static constexpr Names<1> kApplyPhysics = {"applyPhysToRubble"};
    const auto particles = read_child_field_u16(element, kParticles, 0);
    if (!particles)
        return tl::unexpected(particles.error());
    destruction.particle_count = *particles;
    const auto apply_physics = read_child_field_bool(element, kApplyPhysics, false);
    if (!apply_physics)
        return tl::unexpected(apply_physics.error());
    destruction.apply_physics_to_rubble = *apply_physics;
    float start_height = 0.0F;
    for (const auto& [name, field] : {std::pair{std::string_view("forceToRubbleMin"), &destruction.rubble_force_min},
                                      std::pair{std::string_view("forceToRubbleMax"), &destruction.rubble_force_max},
                                      std::pair{std::string_view("rubblePitchAngle"), &destruction.rubble_pitch_angle},
                                      std::pair{std::string_view("rubbleStartHeight"), &start_height}}) {
        const auto value = read_child_field_f32(element, std::span<const std::string_view>(&name, 1), 0.0F);
        if (!value)
            return tl::unexpected(value.error());
        *field = *value;
    }
    const float cm = std::round(start_height * 100.0F);
    destruction.rubble_start_height_cm =
        std::isnan(cm) ? 0
                       : static_cast<std::int32_t>(std::clamp(static_cast<double>(cm),
                                                              double{std::numeric_limits<std::int32_t>::min()},
                                                              double{std::numeric_limits<std::int32_t>::max()}));
    return destruction;
}

Lowered<ObjectPlacementClass> read_placement_class(const SourceDefinition& definition, ObjectKind kind) {
    static constexpr Names<2> kViewClass = {"informationViewClass", "viewClass"};
    if (const auto text = find_inherited_source_property(definition, kViewClass)) {
        static constexpr std::array<std::pair<std::string_view, ObjectPlacementClass>, 11> kWords = {{
            {"building", ObjectPlacementClass::Building},
            {"buildings", ObjectPlacementClass::Building},
            {"entrance", ObjectPlacementClass::Entrance},
            {"entrances", ObjectPlacementClass::Entrance},
            {"fence", ObjectPlacementClass::Fence},
            {"fences", ObjectPlacementClass::Fence},
            {"curb", ObjectPlacementClass::Curb},
            {"curbs", ObjectPlacementClass::Curb},
            {"zoowall", ObjectPlacementClass::ZooWall},
            {"zoowalls", ObjectPlacementClass::ZooWall},
            {"foliage", ObjectPlacementClass::Foliage},
        }};
        const std::string word = normalize_source_key(*text);
        for (const auto& [name, placement_class] : kWords)
            if (word == name)
                return placement_class;
        return tl::unexpected(new_world_definition_document_error_from_string(
            fmt::format("unknown {} {}", "information view class", word)));
    }
    static constexpr std::array<std::pair<std::string_view, ObjectPlacementClass>, 6> kDeclared = {{
        {"entrance", ObjectPlacementClass::Entrance},
        {"curb", ObjectPlacementClass::Curb},
        {"zoowall", ObjectPlacementClass::ZooWall},
        {"foliage", ObjectPlacementClass::Foliage},
        {"fence", ObjectPlacementClass::Fence},
        {"building", ObjectPlacementClass::Building},
    }};
    for (const auto& [type_name, placement_class] : kDeclared)
        if (source_document_declares_type(definition, type_name))
            return placement_class;
    if (object_kind_is_building(kind))
        return ObjectPlacementClass::Building;
    if (kind == ObjectKind::Fence || kind == ObjectKind::Gate)
        return ObjectPlacementClass::Fence;
    return ObjectPlacementClass::Other;
}

// A flag list whose bits must stay within the mask.
Lowered<std::uint64_t> read_word_bits(const SourceDefinition& definition, std::span<const std::string_view> names,
                                      SourceFlagBit bit_of, std::uint64_t mask, std::string_view unknown_bits) {
    const auto bits = parse_source_flag_list(find_inherited_source_property(definition, names), bit_of);
    if (!bits)
        return tl::unexpected(bits.error());
    if ((*bits & ~mask) != 0)
        return tl::unexpected(definition_error(definition, unknown_bits));
    return *bits;
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_object_definition(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment) {
    ObjectDefinition object;
    if (const OrderedSourceElement* element = find_inherited_source_element(definition, "FAEntityDestructionData")) {
        auto destruction = read_destruction(definition, *element);
        if (!destruction)
            return tl::unexpected(std::move(destruction.error()));
        object.destruction = *destruction;
    }
    const OrderedSourceElement* biome_data = find_inherited_source_element(definition, "TQGBiomeData");
    if (biome_data != nullptr)
        for (const OrderedSourceElement& child : biome_data->child_elements())
            object.biome_ids.push_back(stable_id_from_source_key(child.name.view()));
    const OrderedSourceElement* placement = find_inherited_source_element(definition, "FAPlacementData");
    if (const OrderedSourceElement* physics = find_inherited_source_element(definition, "TQRealPhysicsComponent")) {
        const auto parameters = read_real_physics_parameters(definition, *physics);
        if (!parameters)
            return tl::unexpected(parameters.error());
        object.real_physics = *parameters;
    }
    if (placement != nullptr)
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

    auto binders = lower_named_binders(definition);
    if (!binders)
        return tl::unexpected(std::move(binders.error()));
    object.named_binders = std::move(binders->named_binders);
    object.main_splash_scale = binders->main_splash_scale;
    object.names = definition_name_and_primary_types(definition);
    object.type_ids = collect_definition_type_id_set(definition);
    object.selected_ui_broadcasts = lower_selected_ui_broadcast_events(definition);
    object.detach_actions = read_detach_destinations(definition);
    object.has_tricks = !collect_source_elements_across_types(definition, "FAAITrickComponent").empty();

    const auto view_class = resolve_information_view_class_name(definition);
    if (!view_class)
        return tl::unexpected(view_class.error());
    object.information_view_class_id = *view_class;
    object.id = stable_id_from_source_key(definition.key);

    static constexpr Names<3> kKind = {"kind", "objectType", "category"};
    const auto kind_text = read_required_typed_field_text(definition, kKind);
    if (!kind_text)
        return tl::unexpected(kind_text.error());
    const auto kind = parse_object_kind(*kind_text);
    if (!kind)
        return tl::unexpected(kind.error());
    object.object_kind = *kind;
    const auto placement_class = read_placement_class(definition, static_cast<ObjectKind>(*kind));
    if (!placement_class)
        return tl::unexpected(placement_class.error());
    object.placement_class = *placement_class;

    object.foliage_kind = foliage_kind_of_definition(definition);
    static constexpr Names<3> kName = {"nameKey", "displayName", "displayNameToken"};
    static constexpr Names<3> kDescription = {"descriptionKey", "description", "helpText"};
    object.help_id = read_typed_field_stable_id(definition, kName);
    object.description_text_id = read_typed_field_stable_id(definition, kDescription);
    const auto bestiary = lower_bestiary_entry_link(definition);
    if (!bestiary)
        return tl::unexpected(bestiary.error());
    object.bestiary_entry_id = *bestiary;
    static constexpr Names<3> kScene = {"prefab", "model", "visual"};
    object.scene_id = read_typed_field_stable_id(definition, kScene);

    auto slots = lower_object_binders_and_containers(definition);
    if (!slots)
        return tl::unexpected(std::move(slots.error()));
    object.interaction_slots = std::move(*slots);
    auto food = read_food_container_data(definition);
    if (!food)
        return tl::unexpected(std::move(food.error()));
    object.food_container = *food;
    auto transactions = lower_economy_component_transactions(definition);
    if (!transactions)
        return tl::unexpected(std::move(transactions.error()));
    object.transactions = std::move(*transactions);

    static constexpr Names<3> kIcon = {"icon", "iconPath", "purchaseIcon"};
    object.icon_id = read_typed_field_stable_id(definition, kIcon);
    if (biome_data != nullptr)
        if (const auto location = find_source_attribute_value(*biome_data, "location"))
            object.biome_location_id = stable_id_from_source_key(*location);
    if (placement != nullptr)
        if (const auto scale_text = find_source_attribute_value(*placement, "icon3Dscale"))
            if (const auto scale = source_document::parse_source_f32(*scale_text))
                object.icon_scale = *scale;

    static constexpr Names<2> kGroundFit = {"terrainFitted", "groundFit"};
    const auto ground_fit = read_typed_field_bool(definition, kGroundFit, false);
    if (!ground_fit)
        return tl::unexpected(ground_fit.error());
    object.ground_fit = *ground_fit;
    static constexpr Names<2> kPrice = {"purchasePrice", "cost"};
    const auto price = read_price_cents(definition, kPrice);
    if (!price)
        return tl::unexpected(price.error());
    object.price_cents = *price;
    static constexpr Names<3> kUpkeep = {"upkeepCentsPerMonth", "upkeep", "monthlyCost"};
    if (const auto upkeep_text = find_inherited_source_property(definition, kUpkeep)) {
        const auto upkeep =
            parse_typed_field_i32(*upkeep_text, definition.document(), definition.element(), kUpkeep[0]);
        if (!upkeep)
            return tl::unexpected(upkeep.error());
        object.upkeep_cents_per_month = *upkeep;
    }

    static constexpr Names<2> kTags = {"tags", "objectFlags"};
    static constexpr Names<3> kAffordances = {"affordances", "uses", "actions"};
    const auto tags =
        read_word_bits(definition, kTags, object_tag_bit, 0x3FFF, "object tags contain unknown flag bits");
    if (!tags)
        return tl::unexpected(tags.error());
    object.declared_properties = static_cast<std::uint16_t>(*tags);
    const auto affordances = read_word_bits(definition, kAffordances, object_affordance_bit, 0xFFFF,
                                            "object affordances contain unknown flag bits");
    if (!affordances)
        return tl::unexpected(affordances.error());
    object.affordances = *affordances;
    fragment.objects.push_back(std::move(object));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
