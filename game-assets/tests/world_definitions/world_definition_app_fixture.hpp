// A headless application with the world-definition asset plugin over a synthetic installation, whose
// world-definition documents are read by a stand-in loader from a line format, so that the set's loading,
// refreshing and indexing run through the real asset server and task pools:
//
//     timing 60                     the simulation timing, at that rate
//     day 4                         the timing's ticks per zoo day (after `timing`)
//     calendar 2000 none 31 28 ...  the timing's calendar: epoch year, leap policy (none, gregorian) and the twelve
//                                   month lengths, from January 1 (after `timing`)
//     objects bench                 a record of a list, by id name (objects, placeables, guests)
//     paths tarmac 300              a path definition and its width in centimetres
//     unlocks u1 lion               an unlock and the definition it targets
//     catalogue lion <sort> <type>  a catalogue entry ("-" for an empty text)
//     textures textures/a.dds       a demand-loaded texture path
//     revision                      carries the installation's archive revision at load time
//     unchanged                     fails when the archive revision differs from the one `revision` carried
//     hold door                     waits there until the test opens the LoadHold named door
//     fail                          the load fails
//     sleep 30                      the load takes that many milliseconds longer
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/app/state.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/world_definitions/world_definition_document_fixtures.hpp"
#include "game-assets/world_definitions/world_definition_asset_plugin.hpp"

namespace world_definitions_test {

using kelvane_game_assets::application_lifecycle::GamePhase;

// Where the stand-in loader waits at "hold NAME": a test opens a hold to let the load go on, and can wait until a
// load has reached it, so that it acts while that load is under way. A hold opens when it goes out of scope.
class LoadHold {
public:
    explicit LoadHold(std::string name) : name_(std::move(name)) {
        std::lock_guard lock(state().mutex);
        state().reached.erase(name_);
        state().opened.erase(name_);
    }
    ~LoadHold() { open(); }
    LoadHold(const LoadHold&) = delete;
    LoadHold& operator=(const LoadHold&) = delete;

    void open() {
        std::lock_guard lock(state().mutex);
        state().opened.insert(name_);
        state().changed.notify_all();
    }
    // Whether a load has reached the hold since it was made.
    bool reached() {
        std::lock_guard lock(state().mutex);
        return state().reached.contains(name_);
    }

    // The loader's side.
    static void pass(const std::string& name) {
        std::unique_lock lock(state().mutex);
        state().reached.insert(name);
        state().changed.notify_all();
        state().changed.wait(lock, [&] { return state().opened.contains(name); });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<std::string> reached;
        std::set<std::string> opened;
    };
    static State& state() {
        static State holds;
        return holds;
    }

    std::string name_;
};

class LineFormatWorldDefinitionLoader final : public engine::AssetLoader<WorldDefinitionAsset> {
public:
    explicit LineFormatWorldDefinitionLoader(kelvane_game_assets::asset_source::InstallationAssetSource installation)
        : installation_(std::move(installation)) {}

    std::vector<std::string> extensions() const override { return {"xml"}; }

    tl::expected<WorldDefinitionAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                                      engine::LoadContext&) const override {
        auto bytes = reader.read_to_end();
        if (!bytes)
            return tl::unexpected(engine::AssetLoaderError{"unreadable"});
        std::istringstream lines(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        WorldDefinitionAsset document;
        std::string word;
        while (lines >> word) {
            std::string name;
            if (word == "timing") {
                int rate = 0;
                lines >> rate;
                document.simulation_timing = timing(static_cast<std::uint16_t>(rate));
            } else if (word == "day" || word == "calendar") {
                if (!document.simulation_timing)
                    return tl::unexpected(engine::AssetLoaderError{word + " before timing"});
                SimulationTimingDefinition& t = *document.simulation_timing;
                if (word == "day") {
                    lines >> t.ticks_per_zoo_day;
                } else {
                    std::string leap;
                    lines >> t.calendar.epoch_year >> leap;
                    t.calendar.leap_policy = leap == "none" ? CalendarLeapPolicy::None : CalendarLeapPolicy::Gregorian;
                    for (std::uint8_t& length : t.calendar.month_lengths) {
                        int days = 0;
                        lines >> days;
                        length = static_cast<std::uint8_t>(days);
                    }
                    t.calendar.epoch_month = 1;
                    t.calendar.epoch_day = 1;
                }
            } else if (word == "revision") {
                document.archive_revision = installation_.archive_set().archive_overlay_revision();
            } else if (word == "unchanged") {
                if (document.archive_revision != installation_.archive_set().archive_overlay_revision())
                    return tl::unexpected(engine::AssetLoaderError{"the archive revision changed while loading"});
            } else if (word == "hold") {
                lines >> name;
                LoadHold::pass(name);
            } else if (word == "fail") {
                return tl::unexpected(engine::AssetLoaderError{"the document asked to fail"});
            } else if (word == "sleep") {
                int milliseconds = 0;
                lines >> milliseconds;
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            } else if (word == "objects") {
                lines >> name;
                document.objects.push_back({id(name)});
            } else if (word == "placeables") {
                lines >> name;
                document.placeables.push_back({id(name)});
            } else if (word == "guests") {
                lines >> name;
                document.guests.push_back({id(name)});
            } else if (word == "paths") {
                int width = 0;
                lines >> name >> width;
                document.paths.push_back({id(name), static_cast<std::uint16_t>(width), false});
            } else if (word == "unlocks") {
                std::string target;
                lines >> name >> target;
                document.unlocks.push_back({id(name), id(target)});
            } else if (word == "catalogue") {
                std::string sort;
                std::string type;
                lines >> name >> sort >> type;
                document.catalogue.push_back({id(name), sort == "-" ? "" : sort, type == "-" ? "" : type});
            } else if (word == "textures") {
                lines >> name;
                document.texture_paths.push_back({name, id(name)});
            } else {
                return tl::unexpected(engine::AssetLoaderError{"unknown line " + word});
            }
        }
        return document;
    }

private:
    kelvane_game_assets::asset_source::InstallationAssetSource installation_;
};

class WorldDefinitionApp {
public:
    explicit WorldDefinitionApp(game_assets_test::TestInstallation& installation) : app_(installation) {
        kelvane_game_assets::application_lifecycle::register_game_phase(app_.app());
        app_.app().add_plugins(WorldDefinitionAssetPlugin{});
        engine::register_asset_loader(app_.app(), LineFormatWorldDefinitionLoader{app_.source()});
    }

    void enter(GamePhase phase) {
        world().resource_mut<engine::NextState<GamePhase>>().write().set(phase);
        update();
    }

    WorldDefinitions& set() { return world().resource<WorldDefinitions>(); }
    const engine::Assets<WorldDefinitionAsset>& documents() {
        return world().resource<engine::Assets<WorldDefinitionAsset>>();
    }
    const engine::AssetServer& server() { return world().resource<engine::AssetServer>(); }
    std::optional<BorrowedWorldDefinitions> borrow() { return borrow_ready_world_definitions(set(), documents()); }
    // Runs updates until the set has been built from its latest run (bounded by time).
    bool wait_until_ready() {
        return app_.run_until([](engine::World& w) {
            const auto& set = w.resource<WorldDefinitions>();
            return set.set_ready && !set.load_in_flight;
        });
    }
    // The paths of the listed documents, in order.
    std::vector<std::string> listed_paths() {
        std::vector<std::string> paths;
        for (const WorldDefinitionHandle& handle : set().document_handles)
            paths.push_back(handle.path() ? handle.path()->path() : std::string("?"));
        return paths;
    }

    engine::App& app() { return app_.app(); }
    engine::World& world() { return app_.world(); }
    const kelvane_game_assets::asset_source::InstallationAssetSource& source() { return app_.source(); }
    void update(std::uint32_t count = 1) { app_.update(count); }
    bool run_until(const std::function<bool(engine::World&)>& done) { return app_.run_until(done); }

private:
    game_assets_test::AssetTestApp app_;
};

}  // namespace world_definitions_test
