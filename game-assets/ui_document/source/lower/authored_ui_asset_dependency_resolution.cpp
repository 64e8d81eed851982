#include "game-assets/ui_document/source/lower/authored_ui_asset_dependency_resolution.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"

namespace kelvane_game_assets::ui_document::source::lower {
namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;

constexpr std::string_view kFragmentPrefix = "ui/fragment/";

std::string scoped_key(std::string_view scope, std::string_view text) {
    std::string key(scope);
    key.push_back('\0');
    key.append(text);
    return key;
}

std::string_view file_name_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Rewrites one reference when it has a winner.
void rewrite(std::string_view document_key, std::string& reference, const UiWinnerMap& winners, bool normalise) {
    if (auto winner = resolve_ui_reference_winner(document_key, reference, winners)) {
        reference = normalise ? source_document::normalize_relative_source_path(*winner) : std::move(*winner);
    }
}

void rewrite(std::string_view document_key, std::optional<std::string>& reference, const UiWinnerMap& winners,
             bool normalise) {
    if (reference)
        rewrite(document_key, *reference, winners, normalise);
}

void rewrite_visual(std::string_view document_key, AuthoredUiVisual& visual, const UiWinnerMaps& winners) {
    rewrite(document_key, visual.image, winners.image_winners, true);
    if (visual.bitmap_font)
        rewrite(document_key, visual.bitmap_font->image, winners.image_winners, true);
}

void rewrite_action(std::string_view document_key, AuthoredUiAction& action, const UiWinnerMaps& winners) {
    if (equals_ignore_ascii_case(action.name, "ui_setcursor") ||
        equals_ignore_ascii_case(action.name, "ui_set_image")) {
        rewrite(document_key, action.argument, winners.image_winners, false);
    }
    for (AuthoredUiAction& following : action.following)
        rewrite_action(document_key, following, winners);
}

}  // namespace

std::string ui_reference_key(std::string_view reference) {
    return source_document::normalized_source_path_string(source_document::normalize_relative_source_path(reference));
}

std::string ui_any_document_key(std::string_view reference_key) {
    return scoped_key("*", reference_key);
}

std::optional<std::string> resolve_ui_reference_winner(std::string_view document_key, std::string_view reference,
                                                       const UiWinnerMap& winners) {
    const std::string key = ui_reference_key(reference);
    if (const auto found = winners.find(scoped_key(document_key, key)); found != winners.end())
        return found->second;
    if (const auto found = winners.find(ui_any_document_key(key)); found != winners.end())
        return found->second;
    for (const auto& [_, winner] : winners) {
        if (winner == key)
            return key;
    }
    const std::string_view base = file_name_of(key);
    if (const auto found = winners.find(scoped_key("@basename", base)); found != winners.end())
        return found->second;
    std::vector<std::string_view> sharing;
    for (const auto& [_, winner] : winners) {
        if (file_name_of(winner) == base)
            sharing.push_back(winner);
    }
    std::sort(sharing.begin(), sharing.end());
    sharing.erase(std::unique(sharing.begin(), sharing.end()), sharing.end());
    if (sharing.size() == 1)
        return std::string(sharing.front());
    return std::nullopt;
}

tl::expected<std::string, UiLoweringError> resolve_ui_reference_winner_by_text(std::string_view reference,
                                                                               const UiWinnerMap& winners,
                                                                               std::string_view kind_word,
                                                                               const UiLoweringContext& context) {
    const std::string document_key =
        context.document != nullptr ? source_document::normalized_source_path_string(*context.document) : "";
    if (auto winner = resolve_ui_reference_winner(document_key, reference, winners))
        return std::move(*winner);
    return tl::unexpected(context.error(
        fmt::format("UI {} reference {} has no planner-selected winner", kind_word, quote_program_string(reference))));
}

void resolve_ui_element_reference_winners(std::string_view document_key, AuthoredUiSourceElement& element,
                                          const UiWinnerMaps& winners) {
    rewrite(document_key, element.cursor, winners.image_winners, false);
    if (element.base_visual)
        rewrite_visual(document_key, *element.base_visual, winners);
    for (auto& [_, visual] : element.first_state_visuals)
        rewrite_visual(document_key, visual, winners);
    for (auto& [_, visual] : element.second_state_visuals)
        rewrite_visual(document_key, visual, winners);

    if (auto* icons = std::get_if<std::vector<MultiIconEntry>>(&element.payload)) {
        for (MultiIconEntry& entry : *icons)
            rewrite(document_key, entry.image, winners.image_winners, true);
    } else if (auto* layers = std::get_if<std::vector<WorldMapLayer>>(&element.payload)) {
        for (WorldMapLayer& layer : *layers)
            rewrite(document_key, layer.icon, winners.image_winners, true);
    } else if (auto* globe = std::get_if<GlobePayload>(&element.payload)) {
        for (auto& model : globe->models)
            rewrite(document_key, model, winners.model_winners, true);
        for (SecondaryGlobeModel& secondary : globe->secondary_models) {
            rewrite(document_key, secondary.model, winners.model_winners, true);
        }
        rewrite(document_key, globe->dot_highlight_cursor, winners.image_winners, false);
    } else if (auto* xml_edit = std::get_if<XmlEditPayload>(&element.payload)) {
        rewrite(document_key, xml_edit->path, winners.document_winners, true);
    }

    for (AuthoredUiEventHandler& handler : element.event_handlers) {
        for (AuthoredUiAction& action : handler.actions)
            rewrite_action(document_key, action, winners);
    }
    for (auto& list : element.action_lists) {
        for (AuthoredUiAction& action : list)
            rewrite_action(document_key, action, winners);
    }
    for (AuthoredUiSourceElement& child : element.children)
        resolve_ui_element_reference_winners(document_key, child, winners);
}

tl::expected<std::optional<StableId>, UiLoweringError> resolve_and_register_ui_dependency(
    std::optional<std::string_view> reference, const UiWinnerMap& winners, std::string_view kind_word,
    UiLoweringState& state, const UiLoweringContext& context) {
    if (!reference)
        return std::nullopt;
    auto winner = resolve_ui_reference_winner_by_text(*reference, winners, kind_word, context);
    if (!winner)
        return tl::unexpected(std::move(winner.error()));
    if (winner->empty())
        return std::nullopt;
    return register_ui_dependency_winner(*winner, state);
}

tl::expected<std::optional<StableId>, UiLoweringError> resolve_and_register_ui_image(
    std::optional<std::string_view> reference, UiLoweringState& state, const UiLoweringContext& context) {
    if (!reference || reference->empty())
        return std::nullopt;
    return resolve_and_register_ui_dependency(reference, context.winners.image_winners, "image", state, context);
}

tl::expected<std::optional<StableId>, UiLoweringError> resolve_ui_image_key(std::optional<std::string_view> key,
                                                                            UiLoweringState& state,
                                                                            const UiLoweringContext& context) {
    if (!key || key->empty())
        return std::nullopt;
    if (context.winners.no_load_image_keys.contains(ui_reference_key(*key)))
        return std::nullopt;
    return resolve_and_register_ui_image(key, state, context);
}

std::optional<StableId> resolve_authored_ui_cursor(std::optional<std::string_view> cursor, UiLoweringState& state,
                                                   const UiLoweringContext& context) {
    const auto id = resolve_and_register_ui_image(cursor, state, context);
    if (!id) {
        engine::log::warn(kAuthoredUiAssetDependencyResolutionTarget, "Cursor is unavailable; using the default cursor",
                          {{"document", context.document != nullptr ? std::string_view(context.document->path) : ""},
                           {"cursor", cursor.value_or("")},
                           {"error", id.error().text}});
        return std::nullopt;
    }
    if (*id && **id != StableId{})
        state.cursor_and_hit_test_image_ids.insert(**id);
    return *id;
}

void register_directory_dependency_winner(const asset_source::InstallationAssetSource& source,
                                          std::string_view requesting_document_path,
                                          std::string_view dependency_file_name, std::string_view fragment_reference,
                                          UiWinnerMaps& winners) {
    std::optional<std::string> found;
    if (const auto archived = kelvane_fpk::archive::find_archive_source_with_extensions(
            source.archive_set(), requesting_document_path, dependency_file_name, kUiDirectoryDependencyExtensions)) {
        found = kelvane_fpk::text::to_utf8_lossy(archived->native());
    } else if (auto loose =
                   asset_source::find_loose_source_relative(source, requesting_document_path, dependency_file_name)) {
        found = kelvane_fpk::text::to_utf8_lossy(*loose);
    }
    if (!found)
        return;
    std::string winner = std::move(*found);
    std::replace(winner.begin(), winner.end(), '\\', '/');

    const std::string_view without_prefix = fragment_reference.starts_with(kFragmentPrefix)
                                                ? fragment_reference.substr(kFragmentPrefix.size())
                                                : fragment_reference;
    for (std::string_view text : {fragment_reference, without_prefix, std::string_view(winner)}) {
        winners.document_winners.insert_or_assign(ui_any_document_key(ui_reference_key(text)), winner);
    }
}

void record_referenced_ui_asset_text(ReferencedUiAssetTexts& texts, const std::set<StableId>& known_ids,
                                     std::string_view text, std::uint8_t class_code) {
    const StableId id = kelvane_game_data::stable_id::stable_id_from_name(text);
    if (!known_ids.contains(id))
        return;
    texts.insert_or_assign(id, std::pair<std::string, std::uint8_t>(std::string(text), class_code));
}

}  // namespace kelvane_game_assets::ui_document::source::lower
