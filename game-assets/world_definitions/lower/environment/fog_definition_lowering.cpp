#include "game-assets/world_definitions/lower/environment/fog_definition_lowering.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/environment/light_rig_key_and_ambient_class.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

tl::expected<FogKey, WorldDefinitionLoweringError> read_fog_key(const source_document::OrderedSourceElement& element,
                                                                std::uint8_t quality) {
    constexpr std::array<std::string_view, 4> kFields = {"time", "start", "end", "color"};
    FogKey key;
    key.quality = quality;
    float* const numbers[] = {&key.time, &key.start, &key.end};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto value = read_required_child_field_f32(element, std::span(&kFields[i], 1));
        if (!value)
            return tl::unexpected(value.error());
        *numbers[i] = *value;
    }
    const auto color_text = read_required_child_field_text(element, std::span(&kFields[3], 1));
    if (!color_text)
        return tl::unexpected(color_text.error());
    const auto color = parse_source_rgb_color(*color_text);
    if (!color)
        return tl::unexpected(color.error());
    key.color = *color;
    return key;
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_fog_definition(const SourceDefinition& definition,
                                                                      LoweredDefinitionFragment& fragment) {
    EnvironmentDefinition& entry =
        lowering_table_entry_for_document(fragment, light_rig_key_of_path(definition.document().path));
    constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> kQualities = {
        {{"low", 0}, {"medium", 1}, {"high", 2}}};
    for (const auto& [word, quality] : kQualities) {
        for (const source_document::OrderedSourceElement* tier :
             collect_inherited_source_elements(definition, std::span(&word, 1))) {
            for (const source_document::OrderedSourceElement& child : tier->child_elements()) {
                if (normalize_source_key(child.name) != "fogkeyframeargs")
                    continue;
                const auto key = read_fog_key(child, quality);
                if (!key)
                    return tl::unexpected(key.error());
                entry.fog_keys.push_back(*key);
            }
        }
    }
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
