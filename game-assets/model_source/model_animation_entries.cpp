#include "game-assets/model_source/model_animation_entries.hpp"

#include <array>
#include <string_view>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/model_source/source_bool_word.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/terrain/source/source_f32_with_suffix.hpp"

namespace kelvane_game_assets::model_source {
namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;

using source_document::OrderedSourceElement;
using source_document::SourceText;

constexpr std::array<std::string_view, 11> kKnownAttributes = {"anim",
                                                               "animName",
                                                               "animSpeed",
                                                               "load",
                                                               "explicitUseOnly",
                                                               "resolveUnitCollisions",
                                                               "groundFitRotation",
                                                               "allowSpineBending",
                                                               "yawSpeed",
                                                               "pitchSpeed",
                                                               "rollSpeed"};

std::optional<float> float_attribute(const OrderedSourceElement& element, std::string_view name) {
    const SourceText* value = element.attribute(name);
    if (value == nullptr)
        return std::nullopt;
    return terrain::source::parse_source_f32_with_suffix(*value);
}

std::optional<bool> bool_attribute(const OrderedSourceElement& element, std::string_view name) {
    const SourceText* value = element.attribute(name);
    if (value == nullptr)
        return std::nullopt;
    return parse_source_bool_word(*value);
}

}  // namespace

std::optional<ModelAnimationEntry> next_model_animation_entry(source_document::SourceNodeCursor& cursor) {
    while (const OrderedSourceElement* element = cursor.next_element()) {
        if (!equals_ignore_ascii_case(element->name, "animation"))
            continue;
        const SourceText* anim_name = element->attribute("animName");
        if (anim_name == nullptr)
            continue;
        const SourceText* anim = element->attribute("anim");
        if (anim == nullptr)
            continue;

        ModelAnimationEntry entry;
        entry.anim_name = anim_name->str();
        entry.clip_path =
            source_document::normalized_source_path_string(source_document::normalize_relative_source_path(*anim));
        entry.anim_speed = float_attribute(*element, "animSpeed");
        entry.yaw_speed = float_attribute(*element, "yawSpeed");
        entry.pitch_speed = float_attribute(*element, "pitchSpeed");
        entry.roll_speed = float_attribute(*element, "rollSpeed");
        entry.load = bool_attribute(*element, "load");
        entry.explicit_use_only = bool_attribute(*element, "explicitUseOnly");
        entry.resolve_unit_collisions = bool_attribute(*element, "resolveUnitCollisions");
        entry.ground_fit_rotation = bool_attribute(*element, "groundFitRotation");
        entry.allow_spine_bending = bool_attribute(*element, "allowSpineBending");
        for (const auto& attribute : element->attributes) {
            bool known = false;
            for (std::string_view name : kKnownAttributes)
                known = known || equals_ignore_ascii_case(attribute.name, name);
            if (!known)
                entry.other_attributes.emplace_back(attribute.name.str(), attribute.value.str());
        }
        return entry;
    }
    return std::nullopt;
}

}  // namespace kelvane_game_assets::model_source
