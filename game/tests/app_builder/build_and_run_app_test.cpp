#include <gtest/gtest.h>

#include "engine/app/state.hpp"
#include "engine/app/time.hpp"
#include "engine/window/window.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game/app_builder/build_and_run_app.hpp"
#include "session/persistence/user_data_directory.hpp"
#include "testing/archives/zip_builder.hpp"
#include "testing/files/temp_dir.hpp"
#include "verification/verification_options/verification_option_parsing.hpp"

namespace {

namespace fs = std::filesystem;
using kelvane_game::app_builder::build_game_app;
using kelvane_game_assets::application_lifecycle::GamePhase;
using kelvane_testing::files::TempDir;
using kelvane_verification::verification_options::VerificationMapLoadRun;
using kelvane_verification::verification_options::VerificationOptions;

std::vector<fs::path> write_required_archives(const TempDir& dir) {
    std::vector<fs::path> paths;
    for (const char* name : {"x300_000.fpk", "x301_000.fpk", "x302_000.fpk"})
        paths.push_back(kelvane_testing::archives::ZipBuilder().add_stored("config/a.xml", "<a/>").write(dir, name));
    return paths;
}

VerificationOptions map_load_run() {
    return VerificationOptions{VerificationMapLoadRun{0}};
}

TEST(ApplicationBuilder, AHeadlessRunStartsInBootWithTheProgramClocks) {
    TempDir dir;
    auto built = build_game_app(write_required_archives(dir), map_load_run());
    ASSERT_TRUE(built.has_value()) << built.error().error.text;
    engine::App& app = *built;
    app.update();
    app.update();

    engine::World& world = app.world();
    EXPECT_EQ(world.resource<engine::State<GamePhase>>().get(), GamePhase::Boot);
    EXPECT_EQ(world.resource<engine::Time<engine::Fixed>>().timestep().count(), 33'333'333);
    EXPECT_EQ(world.resource<engine::Time<engine::Virtual>>().max_delta().count(), 66'666'667);
    // Headless clocks advance a fixed 16,666,667 ns per update, however fast the updates run.
    EXPECT_EQ(world.resource<engine::Time<engine::Real>>().elapsed().count(), 2 * 16'666'667);
    EXPECT_EQ(world.resource<kelvane_session::persistence::UserDataDirectory>().path.filename(), "kelvane-capture");
    // The primary window exists as an entity, but a headless run opens no operating-system window.
    engine::WorldQuery<const engine::Window&> windows(world);
    ASSERT_EQ(windows.get().count(), 1u);
    EXPECT_EQ(windows.get().single()->get().title, "Mirefold");
}

TEST(ApplicationBuilder, DiscoveryAndSourceFailuresAreReportedAsUnusableArchives) {
    auto missing =
        build_game_app(tl::unexpected(kelvane_game::launch::StartError::other("Missing: x")), map_load_run());
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().archives_unusable);
    EXPECT_EQ(missing.error().error.text, "Missing: x");

    TempDir dir;
    auto paths = write_required_archives(dir);
    fs::resize_file(paths[1], 10);  // a cut-off archive cannot be mounted
    auto unmountable = build_game_app(paths, map_load_run());
    ASSERT_FALSE(unmountable.has_value());
    EXPECT_TRUE(unmountable.error().archives_unusable);
}

}  // namespace
