#include "simulation-time/simulation_control_application/zoo_date_text.hpp"

#include <variant>

#include <fmt/format.h>

#include "game-data/localization/catalog_queries_and_formatting.hpp"

namespace kelvane_simulation_time::simulation_control_application {

using kelvane_game_assets::localization::LocalizationAsset;
using kelvane_game_assets::localization::MonthYearFormatPiece;

std::string zoo_date_text(const kelvane_world_state::simulation_time::ZooCalendar& date,
                          const kelvane_game_assets::localization::LocalizationPrecedenceIndex& index,
                          const engine::Assets<LocalizationAsset>& catalogues) {
    const LocalizationAsset* source = nullptr;
    for (auto handle = index.handles.rbegin(); handle != index.handles.rend() && !source; ++handle) {
        const LocalizationAsset* catalogue = catalogues.get(handle->id());
        if (catalogue && !catalogue->month_year_format.empty())
            source = catalogue;
    }
    if (!source)
        return {};
    const auto month = kelvane_game_data::localization::localized_month_name_in_catalog(*source, date.month);
    if (!month)
        return {};
    std::string text;
    for (const MonthYearFormatPiece& piece : source->month_year_format) {
        if (const auto* literal = std::get_if<MonthYearFormatPiece::Literal>(&piece.value))
            text += literal->text;
        else if (std::holds_alternative<MonthYearFormatPiece::Month>(piece.value))
            text += *month;
        else
            text += fmt::format("{}", date.year);
    }
    return text;
}

void project_zoo_date_text(engine::Res<kelvane_world_state::simulation_time::ZooCalendar> calendar,
                           engine::Res<kelvane_game_assets::localization::LocalizationPrecedenceIndex> index,
                           engine::Res<engine::Assets<LocalizationAsset>> catalogues,
                           engine::Query<engine::Ref<kelvane_ui::UiTextBinding>, engine::Mut<engine::Text>> texts) {
    if (index->needs_rebuild || index->handles.empty())
        return;
    // A rebuilt index (another language, or a rebuild that held back an earlier run) changes every date text too.
    const bool all_stale = calendar.is_changed() || index.is_changed();
    std::optional<std::string> text;
    for (auto [binding, node_text] : texts) {
        if (binding->kind != kelvane_ui::UiTextBinding::kZooDate || !(all_stale || binding.is_changed()))
            continue;
        if (!text)
            text = zoo_date_text(*calendar, *index, *catalogues);
        // The node keeps its first span's style; the date is its whole text.
        engine::Text& value = node_text.write();
        if (value.spans.empty())
            value.spans.emplace_back();
        value.spans.resize(1);
        value.spans.front().text = *text;
    }
}

}  // namespace kelvane_simulation_time::simulation_control_application
