#include "game-assets/world_definitions/lower/guest_definition_lowering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/guest_destinations_and_memory_reactions.hpp"
#include "game-assets/world_definitions/lower/guest_need_definitions.hpp"
#include "game-assets/world_definitions/lower/shared_source_searches.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;
using Elements = std::vector<const OrderedSourceElement*>;
using Result = tl::expected<void, WorldDefinitionLoweringError>;

template <std::size_t N>
using Names = std::array<std::string_view, N>;

constexpr std::array<std::pair<GuestNeedKind, std::string_view>, 8> kGuestNeeds = {{
    {GuestNeedKind::Hunger, "hunger"},
    {GuestNeedKind::Thirst, "thirst"},
    {GuestNeedKind::Dessert, "dessert"},
    {GuestNeedKind::Gift, "gift"},
    {GuestNeedKind::Energy, "rest"},
    {GuestNeedKind::Restroom, "bathroom"},
    {GuestNeedKind::Social, "social"},
    {GuestNeedKind::Amusement, "amusement"},
}};

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

// v × 65536 rounded half away from zero, when finite and within the signed 32-bit range.
std::optional<std::int32_t> to_signed_q16(double value) {
    const double scaled = std::round(value * 65536.0);
    if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(scaled);
}

// Metres as centimetres: v × 100 rounded half away from zero in single precision, clamped to 0..65535.
std::uint16_t metres_to_u16_centimetres(float metres) {
    const float centimetres = std::round(metres * 100.0F);
    if (std::isnan(centimetres))
        return 0;
    return static_cast<std::uint16_t>(std::clamp(centimetres, 0.0F, 65535.0F));
}

// The attribute of the first such element across the definition's types that carries it.
std::optional<std::string_view> first_attribute_across_types(const SourceDefinition& definition,
                                                             std::string_view element_name,
                                                             std::string_view attribute_name) {
    const Elements elements = collect_all_source_elements_across_types(definition, element_name);
    return find_first_element_attribute(elements, attribute_name);
}

// The entity-data attribute, else the inherited property of that name.
std::optional<std::string_view> shared_attribute_or_property(const SourceDefinition& definition,
                                                             std::string_view name) {
    if (const auto value = first_attribute_across_types(definition, "TQAIEntityDataShared", name))
        return value;
    return find_inherited_source_property(definition, name);
}

void read_looks(const SourceDefinition& definition, GuestDefinition& guest) {
    if (const auto torso = shared_attribute_or_property(definition, "s_Torsos"))
        guest.torso_look = std::string(*torso);
    if (const auto waist = shared_attribute_or_property(definition, "s_Waist"))
        guest.waist_look = std::string(*waist);
}

// A value of a state variable as signed Q16, labelled with the state's name.
tl::expected<std::int32_t, WorldDefinitionLoweringError> state_value_q16(const SourceDefinition& definition,
                                                                         std::string_view text,
                                                                         std::string_view state_name) {
    const auto value = parse_typed_field_f64(text, definition.document(), definition.element(), state_name);
    if (!value)
        return tl::unexpected(value.error());
    const auto q16 = to_signed_q16(*value);
    if (!q16)
        return tl::unexpected(definition_error(definition, fmt::format("{} exceeds signed Q16", state_name)));
    return *q16;
}

// Lowers each inherited child element named by the candidates, in document order.
template <typename Record, typename Lower>
tl::expected<std::vector<Record>, WorldDefinitionLoweringError> lower_children(
    const SourceDefinition& definition, std::span<const std::string_view> candidates, Lower lower) {
    std::vector<Record> records;
    for (const OrderedSourceElement* element : collect_inherited_source_elements(definition, candidates)) {
        auto record = lower(*element);
        if (!record)
            return tl::unexpected(std::move(record.error()));
        records.push_back(*record);
    }
    return records;
}

tl::expected<GuestDefinition, WorldDefinitionLoweringError> lower_authored_guest(const SourceDefinition& definition) {
    static constexpr Names<2> kNeeds = {"need", "guestNeed"};
    static constexpr Names<2> kDestinations = {"destination", "destinationWeight"};
    static constexpr Names<2> kReactions = {"reaction", "memoryReaction"};
    static constexpr Names<2> kObject = {"object", "entity"};
    static constexpr Names<2> kRarity = {"rarity", "s_Rarity"};
    static constexpr Names<1> kViewFactor = {"f_PreferredAnimalViewFactor"};
    static constexpr Names<1> kDeparturePoints = {"initialDeparturePointsQ16"};
    static constexpr Names<2> kRadius = {"radiusCm", "radius"};
    static constexpr Names<2> kMoveSpeed = {"moveSpeedMps", "moveSpeed"};
    static constexpr Names<1> kPatience = {"patienceTicks"};
    static constexpr Names<3> kMemoryCapacity = {"memoryCapacity", "viewTargetMemorySize", "tourHistorySize"};
    static constexpr Names<1> kMemoryRetention = {"memoryRetentionTicks"};

    GuestDefinition guest;
    const auto pool = find_inherited_source_property(definition, "namePool");
    guest.person_name_pool_id =
        stable_id_from_source_key(pool ? std::string(*pool) : fmt::format("personname:{}", definition.key));

    auto needs = lower_children<GuestNeedDefinition>(
        definition, kNeeds, [&](const OrderedSourceElement& e) { return lower_authored_guest_need(definition, e); });
    if (!needs)
        return tl::unexpected(std::move(needs.error()));
    guest.needs = std::move(*needs);
    auto destinations = lower_children<GuestDestinationWeight>(
        definition, kDestinations, [](const auto& e) { return lower_guest_destination_weight(e); });
    if (!destinations)
        return tl::unexpected(std::move(destinations.error()));
    guest.destinations = std::move(*destinations);
    auto reactions = lower_children<GuestMemoryReaction>(definition, kReactions,
                                                         [](const auto& e) { return lower_guest_memory_reaction(e); });
    if (!reactions)
        return tl::unexpected(std::move(reactions.error()));
    guest.memory_reactions = std::move(*reactions);
    auto donation = read_guest_donation_policy(definition);
    if (!donation)
        return tl::unexpected(std::move(donation.error()));
    guest.donation_policy = *donation;

    guest.id = stable_id_from_source_key(definition.key);
    guest.object_definition_id = read_typed_field_stable_id(definition, kObject);
    for (const std::string& type : collect_inherited_declared_types(definition))
        guest.type_ids.push_back(stable_id_from_source_key(type));
    if (guest.type_ids.empty())
        guest.type_ids.push_back(guest.id);
    read_looks(definition, guest);

    const auto rarity_word = read_required_typed_field_text(definition, kRarity);
    if (!rarity_word)
        return tl::unexpected(rarity_word.error());
    const auto rarity = parse_guest_rarity(*rarity_word);
    if (!rarity)
        return tl::unexpected(rarity.error());
    guest.rarity = static_cast<GuestRarity>(*rarity);
    const auto factor = read_required_typed_field_f64(definition, kViewFactor);
    if (!factor)
        return tl::unexpected(factor.error());
    const auto factor_q16 = preferred_animal_view_factor_q16(*factor, definition.document(), definition.element());
    if (!factor_q16)
        return tl::unexpected(factor_q16.error());
    guest.preferred_animal_view_factor_q16 = *factor_q16;
    const auto cash = read_guest_cash_range(definition);
    if (!cash)
        return tl::unexpected(cash.error());
    guest.minimum_cash_cents = (*cash)[0];
    guest.maximum_cash_cents = (*cash)[1];

    const auto departure = read_required_typed_field_i32(definition, kDeparturePoints);
    if (!departure)
        return tl::unexpected(departure.error());
    guest.initial_departure_points_q16 = *departure;
    const auto radius = read_required_typed_field_u16(definition, kRadius);
    if (!radius)
        return tl::unexpected(radius.error());
    guest.collision_radius_cm = *radius;
    const auto speed = read_required_typed_field_f32(definition, kMoveSpeed);
    if (!speed)
        return tl::unexpected(speed.error());
    guest.move_speed_mps = *speed;
    const auto patience = read_required_typed_field_u32(definition, kPatience);
    if (!patience)
        return tl::unexpected(patience.error());
    guest.patience_ticks = *patience;
    const auto capacity = read_required_typed_field_u16(definition, kMemoryCapacity);
    if (!capacity)
        return tl::unexpected(capacity.error());
    guest.memory_capacity = *capacity;
    const auto retention = read_required_typed_field_u64(definition, kMemoryRetention);
    if (!retention)
        return tl::unexpected(retention.error());
    guest.memory_retention_ticks = *retention;
    const auto replacement = parse_guest_memory_replacement(
        find_inherited_source_property(definition, "memoryReplacement").value_or("oldest"));
    if (!replacement)
        return tl::unexpected(replacement.error());
    guest.memory_replacement = static_cast<GuestMemoryReplacement>(*replacement);
    return guest;
}

// The declared type, last first, that names a person-name family.
std::optional<std::string> person_name_family(const SourceDefinition& definition) {
    static constexpr Names<4> kFamilies = {"Guest_Adult_M", "Guest_Adult_F", "Guest_Young_M", "Guest_Young_F"};
    const std::vector<std::string> types = collect_inherited_declared_types(definition);
    for (auto type = types.rbegin(); type != types.rend(); ++type)
        for (std::string_view family : kFamilies)
            if (source_names_match_loosely(*type, family))
                return *type;
    return std::nullopt;
}

Result read_initial_cash(const SourceDefinition& definition, GuestDefinition& guest) {
    const OrderedSourceElement* transaction = nullptr;
    for (const OrderedSourceElement* candidate :
         collect_all_source_elements_across_types(definition, "FATransaction")) {
        const auto name = find_source_attribute_value(*candidate, "name");
        if (name && source_names_match_loosely(*name, "setInitialCash")) {
            transaction = candidate;
            break;
        }
    }
    if (transaction == nullptr)
        return tl::unexpected(new_missing_initial_cash_error(definition.document(), definition.element()));
    for (const auto& [name, cents] :
         {std::pair{"minCost", &guest.minimum_cash_cents}, std::pair{"maxCost", &guest.maximum_cash_cents}}) {
        const auto text = find_source_attribute_value(*transaction, name);
        if (!text)
            return tl::unexpected(
                definition_error(definition, fmt::format("initial-cash transaction has no {}", name)));
        const auto dollars = parse_typed_field_f64(*text, definition.document(), definition.element(), name);
        if (!dollars)
            return tl::unexpected(dollars.error());
        const auto stored = dollars_to_stored_cents(*dollars, definition.document(), definition.element());
        if (!stored)
            return tl::unexpected(stored.error());
        *cents = *stored;
    }
    return {};
}

// The "name" of the first "stop" entry of a ground locomotion animation set.
std::optional<std::string> ground_stop_animation_name(const SourceDefinition& definition) {
    for (const OrderedSourceElement* binder : collect_all_source_elements_across_types(definition, "TQNamedBinder")) {
        const auto binder_name = find_source_attribute_value(*binder, "binderName");
        if (!binder_name || !source_names_match_loosely(*binder_name, "ground"))
            continue;
        for (const OrderedSourceElement& child : binder->child_elements())
            for (const OrderedSourceElement& animate : child.child_elements()) {
                if (!source_names_match_loosely(animate.name, "TQLocoAnimate"))
                    continue;
                for (const OrderedSourceElement& stop : animate.child_elements())
                    if (source_names_match_loosely(stop.name, "stop")) {
                        const auto name = find_source_attribute_value(stop, "name");
                        return name ? std::optional<std::string>(*name) : std::nullopt;
                    }
            }
    }
    return std::nullopt;
}

tl::expected<std::optional<GuestDefinition>, WorldDefinitionLoweringError> lower_guest_binder(
    const SourceDefinition& definition) {
    if (const auto abstract = find_source_attribute_value(definition.element(), "abstract")) {
        const std::string word = normalize_source_key(*abstract);
        if (word == "1" || word == "true")
            return std::nullopt;
    }

    GuestDefinition guest;
    const auto rarity_text = first_attribute_across_types(definition, "TQAIEntityDataShared", "s_Rarity");
    if (!rarity_text)
        return tl::unexpected(definition_error(definition, "concrete Guest binder has no inherited s_Rarity"));
    const std::string rarity = normalize_source_key(*rarity_text);
    if (rarity == "unique")
        return std::nullopt;
    if (rarity == "common")
        guest.rarity = GuestRarity::Common;
    else if (rarity == "uncommon")
        guest.rarity = GuestRarity::Uncommon;
    else if (rarity == "rare")
        guest.rarity = GuestRarity::Rare;
    else
        return tl::unexpected(
            definition_error(definition, fmt::format("concrete Guest binder has unsupported rarity {}", rarity)));

    const auto family = person_name_family(definition);
    if (!family)
        return tl::unexpected(definition_error(definition, "concrete Guest binder has no person-name family"));
    guest.person_name_pool_id = stable_id_from_source_key(fmt::format("personname:{}", *family));

    const Elements adjusts = collect_all_source_elements_across_types(definition, "TQAINeedAdjusts");
    if (std::all_of(adjusts.begin(), adjusts.end(),
                    [](const auto* a) { return find_source_attribute_value(*a, "Name").has_value(); }))
        return tl::unexpected(definition_error(definition, "concrete Guest binder has no default need adjustments"));
    auto needs = lower_classic_guest_needs(definition, adjusts, kGuestNeeds);
    if (!needs)
        return tl::unexpected(std::move(needs.error()));
    guest.needs = std::move(*needs);

    if (auto cash = read_initial_cash(definition, guest); !cash)
        return tl::unexpected(std::move(cash.error()));

    const auto radius = first_attribute_across_types(definition, "TQGCollisionTester", "radius");
    if (!radius)
        return tl::unexpected(new_missing_collision_radius_error(definition.document(), definition.element()));
    const auto metres =
        parse_typed_field_f32(*radius, definition.document(), definition.element(), "guest collision radius");
    if (!metres)
        return tl::unexpected(metres.error());
    guest.collision_radius_cm = metres_to_u16_centimetres(*metres);

    const auto slow = first_attribute_across_types(definition, "slow", "minAnimSpeed");
    if (!slow)
        return tl::unexpected(new_missing_slow_locomotion_speed_error(definition.document(), definition.element()));
    const auto speed =
        parse_typed_field_f32(*slow, definition.document(), definition.element(), "guest slow locomotion speed");
    if (!speed)
        return tl::unexpected(speed.error());
    guest.move_speed_mps = *speed;

    const auto factor_text =
        first_attribute_across_types(definition, "TQAIEntityDataShared", "f_PreferredAnimalViewFactor");
    if (!factor_text)
        return tl::unexpected(
            new_missing_preferred_animal_view_factor_error(definition.document(), definition.element()));
    const auto factor = parse_typed_field_f64(*factor_text, definition.document(), definition.element(),
                                              "preferred-animal view factor");
    if (!factor)
        return tl::unexpected(factor.error());
    const auto factor_q16 = preferred_animal_view_factor_q16(*factor, definition.document(), definition.element());
    if (!factor_q16)
        return tl::unexpected(factor_q16.error());
    guest.preferred_animal_view_factor_q16 = *factor_q16;

    guest.type_ids = collect_definition_type_id_set(definition);

    const auto departure_text = first_attribute_across_types(definition, "TQAIEntityDataInstance", "f_departurePoints");
    if (!departure_text)
        return tl::unexpected(new_missing_departure_points_error(definition.document(), definition.element()));
    const auto departure =
        parse_typed_field_f64(*departure_text, definition.document(), definition.element(), "f_departurePoints");
    if (!departure)
        return tl::unexpected(departure.error());
    const auto departure_q16 = to_signed_q16(*departure);
    if (!departure_q16)
        return tl::unexpected(definition_error(definition, "f_departurePoints exceeds stored Q16"));
    guest.initial_departure_points_q16 = *departure_q16;

    guest.id = stable_id_from_source_key(definition.key);
    guest.object_definition_id = guest.id;
    const auto actor_file = first_attribute_across_types(definition, "TQActorComponent", "actorfile");
    if (actor_file && !kelvane_fpk::text::trim_white_space(*actor_file).empty())
        guest.actor_file_id = stable_id_of_source_path(*actor_file);
    guest.stop_animation_name = ground_stop_animation_name(definition);
    read_looks(definition, guest);
    auto donation = read_guest_donation_policy(definition);
    if (!donation)
        return tl::unexpected(std::move(donation.error()));
    guest.donation_policy = *donation;
    for (const auto& [name, state] :
         {std::pair{"viewanimals", &guest.view_animals_state}, std::pair{"happiness", &guest.happiness_state}}) {
        auto read = read_fixed_state_variable(definition, name);
        if (!read)
            return tl::unexpected(std::move(read.error()));
        *state = *read;
    }
    return guest;
}

}  // namespace

tl::expected<std::uint32_t, WorldDefinitionLoweringError> preferred_animal_view_factor_q16(
    double factor, const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element) {
    constexpr std::string_view kName = "f_PreferredAnimalViewFactor";
    if (!std::isfinite(factor) || factor <= 0.0)
        return tl::unexpected(new_source_element_error_from_string(
            document, element, fmt::format("{} must be finite and positive", kName)));
    const double scaled = std::round(factor * 65536.0);
    if (scaled < 1.0 || scaled > 4294967295.0)
        return tl::unexpected(
            new_source_element_error_from_string(document, element, fmt::format("{} exceeds stored Q16", kName)));
    return static_cast<std::uint32_t>(scaled);
}

kelvane_game_data::stable_id::StableId stable_id_of_source_path(std::string_view path) {
    return kelvane_game_data::stable_id::stable_id_from_name(
        source_document::normalized_source_path_string(source_document::normalize_relative_source_path(path)));
}

WorldDefinitionLoweringError new_missing_collision_radius_error(const source_document::OrderedSourceDocument& document,
                                                                const OrderedSourceElement& element) {
    return new_source_element_error(document, element, "concrete Guest binder has no collision radius");
}

WorldDefinitionLoweringError new_missing_departure_points_error(const source_document::OrderedSourceDocument& document,
                                                                const OrderedSourceElement& element) {
    return new_source_element_error(document, element, "concrete Guest binder has no initial departure points");
}

WorldDefinitionLoweringError new_missing_initial_cash_error(const source_document::OrderedSourceDocument& document,
                                                            const OrderedSourceElement& element) {
    return new_source_element_error(document, element, "concrete Guest binder has no initial-cash transaction");
}

WorldDefinitionLoweringError new_missing_preferred_animal_view_factor_error(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element) {
    return new_source_element_error(document, element, "concrete Guest binder has no preferred-animal view factor");
}

WorldDefinitionLoweringError new_missing_slow_locomotion_speed_error(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element) {
    return new_source_element_error(document, element, "concrete Guest binder has no slow locomotion speed");
}

tl::expected<std::optional<float>, WorldDefinitionLoweringError> read_donation_policy_value(
    const SourceDefinition& definition, std::string_view name) {
    const auto text = shared_attribute_or_property(definition, name);
    if (!text)
        return std::nullopt;
    const auto value = source_document::parse_source_f32(*text);
    if (!value || !std::isfinite(*value) || !(*value > 0.0F))
        return tl::unexpected(definition_error(definition, "invalid guest donation policy"));
    return *value;
}

tl::expected<std::optional<GuestDonationPolicy>, WorldDefinitionLoweringError> read_guest_donation_policy(
    const SourceDefinition& definition) {
    GuestDonationPolicy policy;
    for (const auto& [name, field] :
         {std::pair{"f_DonationThreshold", &policy.donation_threshold},
          std::pair{"f_PreferredAnimalDonateFactor", &policy.preferred_animal_donate_factor},
          std::pair{"f_sensorRadius", &policy.sensor_radius}}) {
        const auto value = read_donation_policy_value(definition, name);
        if (!value)
            return tl::unexpected(value.error());
        if (!*value)
            return std::nullopt;
        *field = **value;
    }
    return policy;
}

tl::expected<std::optional<GuestStateVariable>, WorldDefinitionLoweringError> read_fixed_state_variable(
    const SourceDefinition& definition, std::string_view state_name) {
    const OrderedSourceElement* state = nullptr;
    for (const OrderedSourceElement* candidate : collect_all_source_elements_across_types(definition, "TQAIStateVar")) {
        const auto name = find_source_attribute_value(*candidate, "Name");
        if (name && source_names_match_loosely(*name, state_name)) {
            state = candidate;
            break;
        }
    }
    if (state == nullptr)
        return std::nullopt;
    const auto initial = find_source_attribute_value(*state, "Value");
    if (!initial || kelvane_fpk::text::trim_white_space(*initial).empty())
        return tl::unexpected(
            definition_error(definition, fmt::format("{} has no supported fixed initial Value", state_name)));

    GuestStateVariable variable;
    for (const OrderedSourceElement* adjusts :
         collect_all_source_elements_across_types(definition, "TQAINeedAdjusts")) {
        if (find_source_attribute_value(*adjusts, "Name"))
            continue;
        if (const auto text = find_source_attribute_value(*adjusts, state_name)) {
            const auto adjustment = state_value_q16(definition, *text, state_name);
            if (!adjustment)
                return tl::unexpected(adjustment.error());
            variable.adjustment_q16 = *adjustment;
            break;
        }
    }
    const auto value = state_value_q16(definition, *initial, state_name);
    if (!value)
        return tl::unexpected(value.error());
    variable.initial_value_q16 = *value;
    for (const auto& [name, field] : {std::pair{"TriggerThreshold", &variable.trigger_threshold_q16},
                                      std::pair{"CessationThreshold", &variable.cessation_threshold_q16}}) {
        const auto text = find_source_attribute_value(*state, name);
        if (!text)
            continue;
        const auto threshold = state_value_q16(definition, *text, state_name);
        if (!threshold)
            return tl::unexpected(threshold.error());
        *field = *threshold;
    }
    return variable;
}

tl::expected<void, WorldDefinitionLoweringError> lower_guest_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment) {
    if (source_names_match_loosely(definition.element().name, "TQTypedBinder")) {
        auto guest = lower_guest_binder(definition);
        if (!guest)
            return tl::unexpected(std::move(guest.error()));
        if (*guest)
            fragment.guests.push_back(std::move(**guest));
        return {};
    }
    auto guest = lower_authored_guest(definition);
    if (!guest)
        return tl::unexpected(std::move(guest.error()));
    fragment.guests.push_back(std::move(*guest));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
