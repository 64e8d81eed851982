// The show platform's upgrade prices: the purchase and resale transactions of its canopy and big-screen TV, read
// from the transaction elements of the show platform's entity document.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Whole cents; empty until a transaction of that name is read.
struct ShowPlatformUpgradeCosts {
    std::optional<std::int64_t> purchase_canopy_cents;
    std::optional<std::int64_t> sell_canopy_cents;
    std::optional<std::int64_t> purchase_tv_cents;
    std::optional<std::int64_t> sell_tv_cents;

    friend bool operator==(const ShowPlatformUpgradeCosts&, const ShowPlatformUpgradeCosts&) = default;
};

// Fills the slot of every "FATransaction" at or below the element (depth first, document order; a later one of a
// name replaces an earlier one) from its "cost" in currency units; the first bad cost ends the walk.
tl::expected<void, WorldDefinitionLoweringError> collect_show_platform_upgrade_costs(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    ShowPlatformUpgradeCosts& costs);

// "invalid show-platform upgrade transaction cost {text}" blaming the transaction element.
WorldDefinitionLoweringError invalid_show_platform_cost_error(const source_document::OrderedSourceDocument& document,
                                                              const source_document::OrderedSourceElement& transaction,
                                                              std::string_view cost);

// The upgrade record with its fixed ids, when all four costs are filled.
std::optional<ShowPlatformUpgrades> show_platform_upgrades_from_costs(const ShowPlatformUpgradeCosts& costs);

}  // namespace kelvane_game_assets::world_definitions::lower
