// The zoo date as month name and year in the player's language, on every text node bound to it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ui_text.hpp"
#include "game-assets/localization/localization_asset_types.hpp"
#include "game-assets/localization/localization_precedence_index.hpp"
#include "game-data/localization/catalog_queries_and_formatting.hpp"
#include "simulation-time/simulation_control_application/zoo_date_text.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "simulation-time/tests/simulation_time_test_world.hpp"
#include "ui/authored_ui_text_content_binding.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"

namespace {

using namespace kelvane_simulation_time::testing;
using kelvane_game_assets::localization::LocalizationAsset;
using kelvane_game_assets::localization::LocalizationPrecedenceIndex;
using kelvane_game_assets::localization::LocalizedEntry;
using kelvane_game_assets::localization::MonthYearFormatPiece;
using kelvane_ui::UiTextBinding;
using kelvane_world_state::simulation_time::ZooCalendar;
using Piece = MonthYearFormatPiece;

// A catalogue with these month names (January first) and this date format.
LocalizationAsset catalogue(std::vector<std::string> months, std::vector<Piece> format) {
    LocalizationAsset asset;
    for (std::uint32_t month = 1; month <= months.size(); ++month) {
        LocalizedEntry entry;
        entry.key = *kelvane_game_data::localization::localized_month_key(month);
        entry.text = months[month - 1];
        asset.entries.push_back(std::move(entry));
    }
    std::sort(asset.entries.begin(), asset.entries.end(),
              [](const LocalizedEntry& a, const LocalizedEntry& b) { return a.key < b.key; });
    asset.month_year_format = std::move(format);
    return asset;
}

const std::vector<std::string> kEnglish = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
const std::vector<Piece> kMonthSpaceYear = {Piece{Piece::Month{}}, Piece{Piece::Literal{" "}}, Piece{Piece::Year{}}};

class ZooDateText : public ::testing::Test {
protected:
    ZooDateText() {
        w.world().insert_resource(kelvane_simulation_time::simulation_speed_override::SimulationSpeedOverride{});
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        // Twelve ticks a day at 60 steps a second: the date moves every twelfth update.
        w.set_timing(timing(60, 12));
        w.add_scenario({StartingZooTimeRecord{id_of(1), 0, 59, {2001, 3, 1}, std::nullopt}});
        w.select_world(id_of(1));
    }
    void use_catalogues(std::vector<LocalizationAsset> catalogues) {
        auto& assets = w.world().resource<engine::Assets<LocalizationAsset>>();
        auto& index = w.world().resource<LocalizationPrecedenceIndex>();
        for (auto& c : catalogues)
            index.handles.push_back(assets.add(std::move(c)));
    }
    engine::Entity date_node() { return w.world().spawn(UiTextBinding{UiTextBinding::kZooDate}, engine::Text{}); }
    std::string text(engine::Entity node) {
        const auto* t = w.world().get<engine::Text>(node);
        return t->spans.empty() ? std::string() : t->spans.front().text;
    }

    SimulationTimeWorld w;
};

TEST_F(ZooDateText, ShowsMonthAndYearInTheCatalogueFormat) {
    use_catalogues({catalogue(kEnglish, kMonthSpaceYear)});
    const engine::Entity node = date_node();
    const engine::Entity other = w.world().spawn(UiTextBinding{3}, engine::Text::single("kept"));
    w.enter(GamePhase::Loading);
    EXPECT_EQ(text(node), "") << "only in game";
    w.enter(GamePhase::InGame);
    EXPECT_EQ(text(node), "March 2001");
    EXPECT_EQ(text(other), "kept");
}

TEST_F(ZooDateText, RewritesOnEveryDateChangeAndForNewlyBoundNodes) {
    use_catalogues({catalogue(kEnglish, kMonthSpaceYear)});
    const engine::Entity node = date_node();
    w.enter(GamePhase::Loading);
    w.enter(GamePhase::InGame);
    std::vector<bool> text_changed;
    w.app().add_systems(engine::Last,
                        [&text_changed, node](engine::Query<engine::Entity, engine::Ref<engine::Text>> texts) {
                            for (auto [e, t] : texts)
                                if (e == node)
                                    text_changed.push_back(t.is_changed());
                        });
    w.update(12);  // the next day, same month
    EXPECT_EQ(text(node), "March 2001");
    // The collector's own first run sees every text as changed.
    EXPECT_EQ(std::count(text_changed.begin() + 1, text_changed.end(), true), 1)
        << "rewritten once, when the day changed";

    const engine::Entity late = date_node();
    w.update();
    EXPECT_EQ(text(late), "March 2001") << "a node that gains the binding gets its text in the same frame";
}

TEST_F(ZooDateText, ANewLanguageOrAFinishedRebuildShowsWithoutWaitingForTheNextDay) {
    const engine::Entity node = date_node();
    use_catalogues({catalogue(kEnglish, kMonthSpaceYear)});
    w.world().resource<LocalizationPrecedenceIndex>().needs_rebuild = true;
    w.enter(GamePhase::Loading);
    w.enter(GamePhase::InGame);
    EXPECT_EQ(text(node), "");
    w.world().resource_mut<LocalizationPrecedenceIndex>().write().needs_rebuild = false;
    w.update();
    EXPECT_EQ(text(node), "March 2001") << "the rebuild that was pending at the game's start has finished";

    // The player picks another language: the index is rebuilt over other catalogues, the date stays.
    auto& assets = w.world().resource<engine::Assets<LocalizationAsset>>();
    const auto german = assets.add(catalogue({"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August",
                                              "September", "Oktober", "November", "Dezember"},
                                             kMonthSpaceYear));
    w.world().resource_mut<LocalizationPrecedenceIndex>().write().handles = {german};
    w.update();
    EXPECT_EQ(text(node), "März 2001");
}

TEST_F(ZooDateText, TheHighestCatalogueWithAFormatDecidesFormatAndMonthName) {
    const std::vector<std::string> french = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                             "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    use_catalogues(
        {catalogue(french, {Piece{Piece::Month{}}, Piece{Piece::Literal{" de l'an "}}, Piece{Piece::Year{}}}),
         catalogue(kEnglish, {})});
    const engine::Entity node = date_node();
    w.enter(GamePhase::Loading);
    w.enter(GamePhase::InGame);
    EXPECT_EQ(text(node), "mars de l'an 2001");
}

TEST_F(ZooDateText, MissingPiecesLeaveTheTextEmptyAndARebuildLeavesItAlone) {
    const LocalizationPrecedenceIndex empty_index;
    auto& assets = w.world().resource<engine::Assets<LocalizationAsset>>();
    const ZooCalendar march{2001, 3, 1};
    EXPECT_EQ(kelvane_simulation_time::simulation_control_application::zoo_date_text(march, empty_index, assets), "");

    use_catalogues({catalogue({"January"}, kMonthSpaceYear)});  // no name for March
    const engine::Entity node = w.world().spawn(UiTextBinding{UiTextBinding::kZooDate}, engine::Text::single("old"));
    w.world().resource<LocalizationPrecedenceIndex>().needs_rebuild = true;
    w.enter(GamePhase::Loading);
    w.enter(GamePhase::InGame);
    EXPECT_EQ(text(node), "old") << "texts keep their content while the index is rebuilt";
    w.world().resource<LocalizationPrecedenceIndex>().needs_rebuild = false;
    w.update(12);
    EXPECT_EQ(text(node), "");
}

}  // namespace
