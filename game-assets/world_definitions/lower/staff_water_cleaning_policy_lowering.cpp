#include "game-assets/world_definitions/lower/staff_water_cleaning_policy_lowering.hpp"

#include <array>
#include <string_view>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::stable_id_from_source_key;

tl::expected<void, WorldDefinitionLoweringError> lower_staff_water_cleaning_policy(
    const SourceDefinition& definition, LoweredDefinitionFragment& fragment) {
    static constexpr std::array<std::string_view, 1> kCleanTank = {"CleanTank"};
    static constexpr std::array<std::string_view, 1> kValue = {"value"};
    if (fragment.staff_water_cleaning)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "duplicate resolved staff water-cleaning policy"));
    const auto elements = collect_inherited_source_elements(definition, kCleanTank);
    if (elements.empty())
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "water-cleaning policy is missing CleanTank"));
    const source_document::OrderedSourceElement& clean_tank = *elements.front();
    StaffWaterCleaningPolicy policy;
    policy.policy_id = stable_id_from_source_key(clean_tank.name);
    const auto threshold = read_required_child_field_f32(clean_tank, kValue);
    if (!threshold)
        return tl::unexpected(threshold.error());
    policy.threshold = *threshold;
    if (const auto label = find_source_attribute_value(clean_tank, "locid"))
        policy.label_text_id = stable_id_from_source_key(*label);
    fragment.staff_water_cleaning = policy;
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
