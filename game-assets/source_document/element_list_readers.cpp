#include "game-assets/source_document/element_list_readers.hpp"

#include <array>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"

namespace kelvane_game_assets::source_document {
namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;

using world_definitions::lower::read_child_field_u16;

template <std::size_t N>
std::span<const std::string_view> names(const std::array<std::string_view, N>& array) {
    return array;
}

constexpr std::array<std::string_view, 1> kNumerator = {"numerator"};
constexpr std::array<std::string_view, 1> kDenominator = {"denominator"};
constexpr std::array<std::string_view, 1> kService = {"service"};
constexpr std::array<std::string_view, 1> kConditionLoss = {"conditionLossPermille"};
constexpr std::array<std::string_view, 1> kContainedWaste = {"containedWasteUnits"};
constexpr std::array<std::string_view, 1> kLooseLitter = {"looseLitterUnits"};

}  // namespace

std::optional<ElementRatio> RatioListReader::next() {
    if (error_ || position_ >= elements_.size())
        return std::nullopt;
    const OrderedSourceElement& element = *elements_[position_++];
    const auto numerator = read_child_field_u16(element, names(kNumerator), 1);
    if (!numerator) {
        error_ = numerator.error();
        return std::nullopt;
    }
    const auto denominator = read_child_field_u16(element, names(kDenominator), 1);
    if (!denominator) {
        error_ = denominator.error();
        return std::nullopt;
    }
    return ElementRatio{*numerator, *denominator};
}

std::optional<ServiceConditionEffect> ServiceEffectListReader::next() {
    if (error_ || position_ >= elements_.size())
        return std::nullopt;
    const OrderedSourceElement& element = *elements_[position_++];
    ServiceConditionEffect effect;
    effect.service = world_definitions::lower::read_child_field_stable_id(element, names(kService));
    for (const auto& [field, candidates] : {std::pair{&effect.condition_loss_permille, names(kConditionLoss)},
                                            std::pair{&effect.contained_waste_units, names(kContainedWaste)},
                                            std::pair{&effect.loose_litter_units, names(kLooseLitter)}}) {
        const auto value = read_child_field_u16(element, candidates, 0);
        if (!value) {
            error_ = value.error();
            return std::nullopt;
        }
        *field = *value;
    }
    return effect;
}

std::optional<WaterEmitterDensities> WaterEmitterDensityListReader::next() {
    if (error_)
        return std::nullopt;
    while (const OrderedSourceElement* element = nodes_.next_element()) {
        if (!equals_ignore_ascii_case(element->name, "emit"))
            continue;
        WaterEmitterDensities densities;
        for (const auto& [list, name] :
             {std::pair{&densities.min_density, "minDensity"}, std::pair{&densities.max_density, "maxDensity"}}) {
            auto numbers = terrain::source::read_water_configuration_number_list(element->attributes, name);
            if (!numbers) {
                error_ = numbers.error();
                return std::nullopt;
            }
            if (*numbers && !(*numbers)->empty())
                *list = std::move(**numbers);
        }
        return densities;
    }
    return std::nullopt;
}

std::optional<terrain::source::BehaviorRandomSetChoice> RandomSetChoiceListReader::next() {
    while (!error_) {
        if (choices_) {
            auto choice = terrain::source::next_behavior_random_set_choice(*choices_);
            if (!choice) {
                error_ = choice.error();
                return std::nullopt;
            }
            if (*choice)
                return std::move(**choice);
            choices_.reset();
        }
        const OrderedSourceElement* element = nodes_.next_element();
        if (element == nullptr)
            return std::nullopt;
        if (element->name.view() == element_name_)
            choices_.emplace(element->children);
    }
    return std::nullopt;
}

}  // namespace kelvane_game_assets::source_document
