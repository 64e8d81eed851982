#include "game-assets/world_definitions/lower/immersive_mode_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr std::uint64_t kPauseSimulation = 1;
constexpr std::uint64_t kHideHud = 2;
constexpr std::uint64_t kLockSubject = 4;
constexpr std::uint64_t kReturnCameraOnExit = 8;

// The classic documents' fixed action sets.
constexpr std::uint32_t kSuperStaffActions = kImmersiveActionMoveForward | kImmersiveActionMoveBack |
                                             kImmersiveActionStrafeLeft | kImmersiveActionStrafeRight |
                                             kImmersiveActionLook | kImmersiveActionPrimary | kImmersiveActionCancel;
constexpr std::uint32_t kPhotoActions =
    kImmersiveActionLook | kImmersiveActionConfirm | kImmersiveActionCancel | kImmersiveActionZoom;

std::optional<ImmersiveModeKind> mode_kind(std::string_view word) {
    static constexpr std::array<std::string_view, 8> kKinds = {
        "guestview", "firstperson", "training", "fossilsearch", "fossilassembly", "cloning", "photo", "showedit"};
    for (std::size_t kind = 0; kind < kKinds.size(); ++kind)
        if (word == kKinds[kind])
            return static_cast<ImmersiveModeKind>(kind);
    return std::nullopt;
}

tl::expected<void, WorldDefinitionLoweringError> lower_mode_tool(const SourceDefinition& definition,
                                                                 LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kFlags = {"flags", "modeFlags"};
    constexpr std::array<std::string_view, 2> kKind = {"mode", "modeKind"};
    constexpr std::array<std::string_view, 2> kActions = {"allowedActions", "actions"};
    constexpr std::array<std::string_view, 2> kPrefab = {"prefab", "toolPrefab"};
    const auto flags =
        parse_source_flag_list(find_inherited_source_property(definition, kFlags), immersive_mode_flag_bit);
    if (!flags)
        return tl::unexpected(flags.error());
    ImmersiveModePolicy policy;
    policy.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    const auto kind_word = read_required_typed_field_text(definition, kKind);
    if (!kind_word)
        return tl::unexpected(kind_word.error());
    const std::string word = normalize_source_key(*kind_word);
    const auto kind = mode_kind(word);
    if (!kind)
        return tl::unexpected(
            new_world_definition_document_error_from_string(fmt::format("unknown {} {}", "immersive mode kind", word)));
    policy.kind = *kind;
    const auto actions =
        parse_source_flag_list(find_inherited_source_property(definition, kActions), immersive_mode_action_bit);
    if (!actions)
        return tl::unexpected(actions.error());
    policy.allowed_actions = static_cast<std::uint32_t>(*actions);
    policy.cursor = read_typed_field_stable_id(definition, single_name("cursor"));
    policy.prefab = read_typed_field_stable_id(definition, kPrefab);
    policy.camera = read_typed_field_stable_id(definition, single_name("camera"));
    policy.pause_simulation = (*flags & kPauseSimulation) != 0;
    policy.hide_hud = (*flags & kHideHud) != 0;
    policy.lock_subject = (*flags & kLockSubject) != 0;
    policy.return_camera_on_exit = (*flags & kReturnCameraOnExit) != 0;
    fragment.immersive_mode_policies.push_back(policy);
    return {};
}

// The classic photo and first-person staff modes read none of the mode tool properties.
tl::expected<void, WorldDefinitionLoweringError> lower_classic_child_mode(const SourceDefinition& definition,
                                                                          bool photo,
                                                                          LoweredDefinitionFragment& fragment) {
    const auto first_person = find_source_document_by_path(*definition.index, "mode_first_person");
    if (!first_person)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "first-person child mode has no FAFirstPersonMode source"));
    ImmersiveModePolicy policy;
    policy.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    policy.camera = read_typed_field_stable_id(*first_person, single_name("camera"));
    if (photo) {
        const auto wait = read_required_typed_field_u16(definition, single_name("lastPicWaitTime"));
        if (!wait)
            return tl::unexpected(wait.error());
        const auto zoom = read_required_typed_field_f32(definition, single_name("zoomSpeed"));
        if (!zoom)
            return tl::unexpected(zoom.error());
        policy.last_pic_wait_time = *wait;
        policy.zoom_speed = *zoom;
    }
    policy.allowed_actions = photo ? kPhotoActions : kSuperStaffActions;
    policy.kind = photo ? ImmersiveModeKind::Photo : ImmersiveModeKind::SuperStaff;
    policy.return_camera_on_exit = true;
    policy.hide_hud = photo;
    fragment.immersive_mode_policies.push_back(policy);
    return {};
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_immersive_mode_policy(const SourceDefinition& definition,
                                                                             LoweredDefinitionFragment& fragment) {
    const std::string type_name = normalize_source_key(source_definition_type_name(definition));
    if (type_name == "fasuperstaffmode" || type_name == "faphotomode")
        return lower_classic_child_mode(definition, type_name == "faphotomode", fragment);
    return lower_mode_tool(definition, fragment);
}

}  // namespace kelvane_game_assets::world_definitions::lower
