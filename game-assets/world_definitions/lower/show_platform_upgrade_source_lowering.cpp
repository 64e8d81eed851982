#include "game-assets/world_definitions/lower/show_platform_upgrade_source_lowering.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

std::optional<std::int64_t>* slot_of(ShowPlatformUpgradeCosts& costs, std::string_view transaction) {
    if (transaction == "purchasecanopy")
        return &costs.purchase_canopy_cents;
    if (transaction == "sellcanopy")
        return &costs.sell_canopy_cents;
    if (transaction == "purchasetv")
        return &costs.purchase_tv_cents;
    if (transaction == "selltv")
        return &costs.sell_tv_cents;
    return nullptr;
}

// The cost in currency units as positive whole cents, rounded half away from zero and saturated at the top.
tl::expected<std::int64_t, WorldDefinitionLoweringError> read_cost_cents(const OrderedSourceDocument& document,
                                                                         const OrderedSourceElement& transaction,
                                                                         std::string_view text) {
    const auto units = text_numbers::parse_standard_f64(text);
    if (!units)
        return tl::unexpected(invalid_show_platform_cost_error(document, transaction, text));
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    const double cents = *units * 100.0;
    if (!std::isfinite(cents) || !(cents > 0.0) || cents > kTwoToThe63)
        return tl::unexpected(new_source_element_error(document, transaction,
                                                       "show-platform upgrade cost exceeds positive stored cents"));
    const double rounded = std::round(cents);
    if (rounded >= kTwoToThe63)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> collect_show_platform_upgrade_costs(
    const OrderedSourceDocument& document, const OrderedSourceElement& element, ShowPlatformUpgradeCosts& costs) {
    if (normalize_source_key(element.name) == "fatransaction") {
        const auto name = find_source_attribute_value(element, "name");
        std::optional<std::int64_t>* slot = name ? slot_of(costs, normalize_source_key(*name)) : nullptr;
        if (slot != nullptr) {
            const auto cost = find_source_attribute_value(element, "cost");
            if (!cost)
                return tl::unexpected(
                    new_source_element_error(document, element, "show-platform upgrade transaction is missing cost"));
            const auto cents = read_cost_cents(document, element, *cost);
            if (!cents)
                return tl::unexpected(cents.error());
            *slot = *cents;
        }
    }
    for (const auto& child : element.child_elements()) {
        if (auto collected = collect_show_platform_upgrade_costs(document, child, costs); !collected)
            return collected;
    }
    return {};
}

WorldDefinitionLoweringError invalid_show_platform_cost_error(const OrderedSourceDocument& document,
                                                              const OrderedSourceElement& transaction,
                                                              std::string_view cost) {
    return new_source_element_error_from_string(document, transaction,
                                                fmt::format("invalid show-platform upgrade transaction cost {}", cost));
}

std::optional<ShowPlatformUpgrades> show_platform_upgrades_from_costs(const ShowPlatformUpgradeCosts& costs) {
    if (!costs.purchase_canopy_cents || !costs.sell_canopy_cents || !costs.purchase_tv_cents || !costs.sell_tv_cents)
        return std::nullopt;
    using kelvane_game_data::stable_id::stable_id_from_name;
    return ShowPlatformUpgrades{stable_id_from_name("Canopy"),      DefinitionId{},
                                stable_id_from_name("BigScreenTV"), stable_id_from_name("node_trick"),
                                *costs.purchase_canopy_cents,       *costs.sell_canopy_cents,
                                *costs.purchase_tv_cents,           *costs.sell_tv_cents};
}

}  // namespace kelvane_game_assets::world_definitions::lower
