// Small readers that lowerings and document readers of several subsystems use on classic source elements: the
// main-object binders of a list, the ids of child element names, the light samples of a water configuration and
// the eight-bit sound option event of a user-interface node.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/terrain/source/water_configuration_number_lists.hpp"
#include "game-assets/ui_document/source/authored_ui_source_element_types.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The elements, in order, whose "binderName" loosely matches "mainObj".
std::vector<const source_document::OrderedSourceElement*> select_main_object_binders(
    std::span<const source_document::OrderedSourceElement* const> elements);

// `stable_id_from_name` of each element node's name exactly as written, in order.
std::vector<kelvane_game_data::stable_id::StableId> stable_ids_of_child_element_names(
    std::span<const source_document::OrderedSourceNode> nodes);

struct WaterLightSample {
    float t = 0.0F;
    std::array<float, 3> ambient{};
    float shadow = 0.0F;

    friend bool operator==(const WaterLightSample&, const WaterLightSample&) = default;
};

// Where the reading of the children of a "tods" element stands.
struct WaterLightSampleReader {
    std::span<const source_document::OrderedSourceNode> children;
    std::size_t next = 0;
};

// The next sample of the element children; none at the end, or none after storing the first error in `error`.
std::optional<WaterLightSample> next_water_light_sample(WaterLightSampleReader& reader,
                                                        std::optional<terrain::source::WaterConfigurationError>& error);

// Whether an action of the lists, searched in the given order, is "FA_EVENT" with the argument "use8bitsoundsoff"
// or "use8bitsoundson" in any ASCII case.
bool has_eight_bit_sound_option_event(
    std::span<const std::span<const ui_document::source::AuthoredUiAction>> event_lists);

}  // namespace kelvane_game_assets::world_definitions::lower
