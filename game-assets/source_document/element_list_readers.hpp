// Readers that turn a run of sibling elements into a list of small records, stopping at the first malformed
// value: the time-scale ratios of the calendar, the condition effects of maintenance services, the emitter
// densities of the water configuration and the choices of behaviour random sets. Each is an iterator whose `next`
// yields one record; a field reader's failure is stored in the caller's error slot and ends the list, so the
// caller's collection reports that error instead of a shortened list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_node_cursor.hpp"
#include "game-assets/terrain/source/source_element_scanners.hpp"
#include "game-assets/terrain/source/water_configuration_number_lists.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::source_document {

struct ElementRatio {
    std::uint16_t numerator = 1;
    std::uint16_t denominator = 1;

    friend bool operator==(const ElementRatio&, const ElementRatio&) = default;
};

struct ServiceConditionEffect {
    std::optional<kelvane_game_data::stable_id::StableId> service;
    std::uint16_t condition_loss_permille = 0;
    std::uint16_t contained_waste_units = 0;
    std::uint16_t loose_litter_units = 0;

    friend bool operator==(const ServiceConditionEffect&, const ServiceConditionEffect&) = default;
};

struct WaterEmitterDensities {
    std::vector<float> min_density{0.0f};
    std::vector<float> max_density{0.5f};

    friend bool operator==(const WaterEmitterDensities&, const WaterEmitterDensities&) = default;
};

using LoweringErrorSlot = std::optional<world_definitions::lower::WorldDefinitionLoweringError>;

// The child fields "numerator" and "denominator" of each element, 1 when absent.
class RatioListReader {
public:
    RatioListReader(std::span<const OrderedSourceElement* const> elements, LoweringErrorSlot& error)
        : elements_(elements), error_(error) {}
    std::optional<ElementRatio> next();

private:
    std::span<const OrderedSourceElement* const> elements_;
    std::size_t position_ = 0;
    LoweringErrorSlot& error_;
};

// The child fields "service", "conditionLossPermille", "containedWasteUnits" and "looseLitterUnits" of each
// element, the numbers 0 when absent.
class ServiceEffectListReader {
public:
    ServiceEffectListReader(std::span<const OrderedSourceElement* const> elements, LoweringErrorSlot& error)
        : elements_(elements), error_(error) {}
    std::optional<ServiceConditionEffect> next();

private:
    std::span<const OrderedSourceElement* const> elements_;
    std::size_t position_ = 0;
    LoweringErrorSlot& error_;
};

// The "minDensity" and "maxDensity" lists of each element named "emit" (any case) among the nodes.
class WaterEmitterDensityListReader {
public:
    WaterEmitterDensityListReader(std::span<const OrderedSourceNode> nodes,
                                  std::optional<terrain::source::WaterConfigurationError>& error)
        : nodes_(nodes), error_(error) {}
    std::optional<WaterEmitterDensities> next();

private:
    SourceNodeCursor nodes_;
    std::optional<terrain::source::WaterConfigurationError>& error_;
};

// The choices of every element named exactly `element_name` among the nodes, element after element.
class RandomSetChoiceListReader {
public:
    RandomSetChoiceListReader(std::span<const OrderedSourceNode> nodes, std::string_view element_name,
                              std::optional<behavior::BehaviorTaskAttributeError>& error)
        : nodes_(nodes), element_name_(element_name), error_(error) {}
    std::optional<terrain::source::BehaviorRandomSetChoice> next();

private:
    SourceNodeCursor nodes_;
    std::string element_name_;
    std::optional<SourceNodeCursor> choices_;
    std::optional<behavior::BehaviorTaskAttributeError>& error_;
};

// Drains a reader: the records, or the error that ended them.
template <class Reader, class Error>
auto collect_element_list(Reader& reader, const std::optional<Error>& error)
    -> tl::expected<std::vector<typename decltype(reader.next())::value_type>, Error> {
    std::vector<typename decltype(reader.next())::value_type> records;
    while (auto record = reader.next())
        records.push_back(std::move(*record));
    if (error)
        return tl::unexpected(*error);
    return records;
}

}  // namespace kelvane_game_assets::source_document
