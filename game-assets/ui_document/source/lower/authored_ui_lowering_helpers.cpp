#include "game-assets/ui_document/source/lower/authored_ui_lowering_helpers.hpp"

#include <fmt/format.h>

namespace kelvane_game_assets::ui_document::source::lower {

UiLoweringError UiLoweringContext::error(std::string_view message) const {
    return UiLoweringError{fmt::format("{}: {}", label, message)};
}

StableId register_ui_dependency_winner(std::string_view winner, UiLoweringState& state) {
    if (winner.empty())
        return StableId{};
    const StableId id = kelvane_game_data::stable_id::stable_id_from_name(winner);
    state.referenced_asset_ids.insert(id);
    return id;
}

std::string ui_template_row_path(std::string_view template_name) {
    std::string name(template_name);
    for (char& c : name) {
        if (c == '\\')
            c = '/';
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const std::size_t first = name.find_first_not_of('/');
    return fmt::format("ui/template/{}#row",
                       first == std::string::npos ? std::string_view() : std::string_view(name).substr(first));
}

}  // namespace kelvane_game_assets::ui_document::source::lower
