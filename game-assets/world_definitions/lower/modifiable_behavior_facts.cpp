#include "game-assets/world_definitions/lower/modifiable_behavior_facts.hpp"

#include <string>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using Fact = ModifiableBehaviorFact;

constexpr std::array<std::pair<std::string_view, Fact>, 51> kFactNames = {{
    {"amusement", Fact::Amusement},
    {"bathroom", Fact::Bathroom},
    {"breath", Fact::Breath},
    {"exercise", Fact::Exercise},
    {"excercise", Fact::Exercise},
    {"happiness", Fact::Happiness},
    {"health", Fact::Health},
    {"hunger", Fact::Hunger},
    {"hygiene", Fact::Hygiene},
    {"privacy", Fact::Privacy},
    {"reproduction", Fact::Reproduction},
    {"rest", Fact::Rest},
    {"social", Fact::Social},
    {"space", Fact::Space},
    {"stimulation", Fact::Stimulation},
    {"thirst", Fact::Thirst},
    {"waterDirtiness", Fact::WaterDirtiness},
    {"f_FoodLevel", Fact::FoodLevel},
    {"f_BoneLevel", Fact::BoneLevel},
    {"f_TrashLevel", Fact::TrashLevel},
    {"f_FilterDirtyLevel", Fact::FilterDirtyLevel},
    {"f_ConstructionLevel", Fact::ConstructionLevel},
    {"f_Damage", Fact::Damage},
    {"b_Opened", Fact::Opened},
    {"b_Moving", Fact::Moving},
    {"b_Disease", Fact::Disease},
    {"b_Pregnant", Fact::Pregnant},
    {"b_Rampage", Fact::Rampage},
    {"b_Escaped", Fact::Escaped},
    {"lifespan", Fact::Lifespan},
    {"isSwimming", Fact::IsSwimming},
    {"inWater", Fact::InWater},
    {"onLand", Fact::OnLand},
    {"f_PaintLevel", Fact::PaintLevel},
    {"f_PaintLevel_1", Fact::PaintLevel1},
    {"f_PaintLevel_2", Fact::PaintLevel2},
    {"f_PaintLevel_3", Fact::PaintLevel3},
    {"f_PaintLevel_4", Fact::PaintLevel4},
    {"f_IceLevel", Fact::IceLevel},
    {"f_departurePoints", Fact::DeparturePoints},
    {"f_DeparturePoints", Fact::DeparturePoints},
    {"b_Talking", Fact::Talking},
    {"b_Dead", Fact::Dead},
    {"b_Frozen", Fact::Frozen},
    {"b_InGlacier", Fact::InGlacier},
    {"b_NurseYoung", Fact::NurseYoung},
    {"dessert", Fact::Dessert},
    {"gift", Fact::Gift},
    {"viewanimals", Fact::ViewAnimals},
    {"f_AteFavoriteFood", Fact::AteFavoriteFood},
    {"f_AteNonFavoriteFood", Fact::AteNonFavoriteFood},
}};

kelvane_fpk::io::IoError invalid_data(std::string message) {
    return kelvane_fpk::io::IoError{kelvane_fpk::io::IoErrorKind::InvalidData, std::move(message), {}};
}

// "{prefix}a, b, c)" with three numbers.
std::optional<std::array<float, 3>> parse_call_arguments(std::string_view text, std::string_view prefix) {
    if (!text.ends_with(')'))
        return std::nullopt;
    std::string_view rest = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    std::array<float, 3> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto comma = rest.find(',');
        if ((i + 1 < values.size()) == (comma == std::string_view::npos))
            return std::nullopt;
        const auto value = source_document::parse_source_f32(rest.substr(0, comma));
        if (!value)
            return std::nullopt;
        values[i] = *value;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return values;
}

}  // namespace

std::optional<ModifiableBehaviorFact> modifiable_behavior_fact_of_name(std::string_view name) noexcept {
    for (const auto& [fact_name, fact] : kFactNames)
        if (name == fact_name)
            return fact;
    return std::nullopt;
}

tl::expected<BehaviorModification, kelvane_fpk::io::IoError> parse_behavior_modification(std::string_view text) {
    const std::string_view trimmed = kelvane_fpk::text::trim_white_space(text);
    for (const auto& [prefix, form, label] :
         {std::tuple{std::string_view("rand("), BehaviorModification::Form::Random, "random behavior scalar"},
          std::tuple{std::string_view("price_effect("), BehaviorModification::Form::PriceEffect,
                     "price-effect scalar"}}) {
        if (!trimmed.starts_with(prefix))
            continue;
        const auto values = parse_call_arguments(trimmed, prefix);
        if (!values)
            return tl::unexpected(invalid_data(fmt::format("invalid {} {}", label, trimmed)));
        return BehaviorModification{form, *values};
    }
    const auto value = source_document::parse_source_f32(trimmed);
    if (!value)
        return tl::unexpected(invalid_data(fmt::format("invalid behavior scalar {}", trimmed)));
    return BehaviorModification{BehaviorModification::Form::Scalar, {*value, 0.0F, 0.0F}};
}

BehaviorFactReader read_behavior_facts_of(const source_document::OrderedSourceElement& element) {
    const std::string_view name = element.name.view();
    return BehaviorFactReader{element.attributes, name != "TQAISubjectData" && name != "TQAIAttributeFloatMap", 0};
}

std::optional<BehaviorFactModification> next_behavior_fact_modification(
    BehaviorFactReader& reader, std::optional<kelvane_fpk::io::IoError>& error) {
    while (reader.next < reader.attributes.size()) {
        const source_document::SourceAttribute& attribute = reader.attributes[reader.next++];
        const std::string_view name = attribute.name.view();
        if (name == "b_SuppressFailureMessage")
            continue;
        const auto fact = modifiable_behavior_fact_of_name(name);
        if (!fact) {
            error = invalid_data(fmt::format("unmapped modifiable behavior fact {}", name));
            reader.next = reader.attributes.size();
            return std::nullopt;
        }
        auto modification = parse_behavior_modification(attribute.value.view());
        if (!modification) {
            error = std::move(modification.error());
            reader.next = reader.attributes.size();
            return std::nullopt;
        }
        return BehaviorFactModification{*modification, reader.on_target, *fact};
    }
    return std::nullopt;
}

}  // namespace kelvane_game_assets::world_definitions::lower
