// Materials as the loading side relies on them: referenced materials held by strong handles are dependencies of
// their material, and the material paths a document names become dependency loads unless one is no asset path.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/material/authored_material_asset_loading.hpp"
#include "game-assets/material/material_asset_plugin.hpp"
#include "game-assets/material/material_asset_types.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/kelvane_asset_loading_plugin_group/asset_load_outcome.hpp"

namespace {

using namespace kelvane_game_assets::material;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using ServerSlot = std::shared_ptr<std::optional<engine::AssetServer>>;

std::vector<std::string> lines_of(engine::Reader& reader) {
    auto bytes = reader.read_to_end();
    std::istringstream text(bytes ? game_assets_test::as_text(*bytes) : std::string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// Makes a material whose referenced materials are taken from the server itself, one per line: "strong: path",
// "weak: path" or an absent entry for any other line. The server is reached through a slot emptied at the end of
// the test, since a server that held itself through its loader would never go.
class ReferencingMaterialLoader final : public engine::AssetLoader<MaterialAsset> {
public:
    explicit ReferencingMaterialLoader(ServerSlot server) : server_(std::move(server)) {}
    std::vector<std::string> extensions() const override { return {"refs"}; }
    tl::expected<MaterialAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                               engine::LoadContext&) const override {
        MaterialAsset material;
        for (const std::string& line : lines_of(reader)) {
            if (line.rfind("strong: ", 0) == 0)
                material.referenced_materials.emplace_back((*server_)->load<MaterialAsset>(line.substr(8)));
            else if (line.rfind("weak: ", 0) == 0)
                material.referenced_materials.emplace_back(
                    (*server_)->load<MaterialAsset>(line.substr(6)).clone_weak());
            else
                material.referenced_materials.emplace_back();
        }
        return material;
    }

private:
    ServerSlot server_;
};

// Starts a dependency load of each line as a material path.
class MaterialPathListLoader final : public engine::AssetLoader<MaterialAsset> {
public:
    std::vector<std::string> extensions() const override { return {"paths"}; }
    tl::expected<MaterialAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                               engine::LoadContext& context) const override {
        const std::vector<std::string> paths = lines_of(reader);
        if (auto loaded = load_referenced_material_paths(context, paths); !loaded)
            return tl::unexpected(engine::AssetLoaderError{loaded.error().message});
        return MaterialAsset{};
    }
};

struct MaterialApp {
    explicit MaterialApp(TestInstallation& installation) : app(installation) {
        *server = app.world().resource<engine::AssetServer>();
        app.app().add_plugins(MaterialAssetPlugin{});
        engine::register_asset_loader(app.app(), ReferencingMaterialLoader(server));
        engine::register_asset_loader(app.app(), MaterialPathListLoader{});
    }
    ~MaterialApp() { server->reset(); }
    const engine::AssetServer& assets() { return **server; }

    ServerSlot server = std::make_shared<std::optional<engine::AssetServer>>();
    AssetTestApp app;
};

// A material's own load ends long before its dependencies' states settle.
engine::LoadState settled_recursive_state(MaterialApp& materials, const engine::Handle<MaterialAsset>& handle) {
    const auto& server = materials.assets();
    const auto id = handle.id().untyped();
    EXPECT_TRUE(materials.app.run_until([&](engine::World&) {
        return server.is_loaded(id) && !server.recursive_dependency_load_state(id).is_loading();
    }));
    return server.recursive_dependency_load_state(id);
}

TEST(MaterialAsset, OnlyStrongReferencesAreDependencies) {
    TestInstallation installation;
    // Referenced materials fail to load: the program cannot convert "tqmat" documents yet.
    installation.archive("a.fpk", {{"materials/strong.refs", "none\nstrong: materials/base.tqmat\n"},
                                   {"materials/weak.refs", "none\nweak: materials/base.tqmat\n"},
                                   {"materials/base.tqmat", "<material/>"}});
    MaterialApp materials(installation);
    const auto strong = materials.assets().load<MaterialAsset>("materials/strong.refs");
    const auto weak = materials.assets().load<MaterialAsset>("materials/weak.refs");
    const engine::LoadState below_strong = settled_recursive_state(materials, strong);
    ASSERT_TRUE(below_strong.is_failed());
    EXPECT_EQ(below_strong.error->path, "materials/base.tqmat");
    EXPECT_TRUE(settled_recursive_state(materials, weak).is_loaded());
}

// Materials that reach themselves through their references are complete once every member is loaded; a failure
// anywhere below still reaches every member.
TEST(MaterialAsset, MaterialsThatReferenceEachOtherSettle) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"materials/self.refs", "strong: materials/self.refs\n"},
                                   {"materials/a.refs", "strong: materials/b.refs\n"},
                                   {"materials/b.refs", "strong: materials/c.refs\nnone\n"},
                                   {"materials/c.refs", "weak: materials/x.refs\nstrong: materials/a.refs\n"},
                                   {"materials/top.refs", "strong: materials/a.refs\n"},
                                   {"materials/p.refs", "strong: materials/q.refs\n"},
                                   {"materials/q.refs", "strong: materials/p.refs\nstrong: materials/base.tqmat\n"},
                                   {"materials/x.refs", "none\n"},
                                   {"materials/base.tqmat", "<material/>"}});
    MaterialApp materials(installation);
    const auto top = materials.assets().load<MaterialAsset>("materials/top.refs");
    for (const char* path : {"materials/self.refs", "materials/a.refs"}) {
        const auto handle = materials.assets().load<MaterialAsset>(path);
        EXPECT_TRUE(settled_recursive_state(materials, handle).is_loaded()) << path;
    }
    EXPECT_TRUE(settled_recursive_state(materials, top).is_loaded());
    // Referenced materials fail to load: the program cannot convert "tqmat" documents yet.
    const auto failing = materials.assets().load<MaterialAsset>("materials/p.refs");
    const engine::LoadState below = settled_recursive_state(materials, failing);
    ASSERT_TRUE(below.is_failed());
    EXPECT_EQ(below.error->path, "materials/base.tqmat");
}

TEST(MaterialAsset, NamedMaterialPathsBecomeDependencyLoadsUnlessOneIsNoAssetPath) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"effects/fire.paths", "materials/base.tqmat\nmaterials\\base.tqmat\n"},
                                   {"effects/broken.paths", "materials/base.tqmat\n../outside.tqmat\n"},
                                   {"materials/base.tqmat", "<material/>"}});
    MaterialApp materials(installation);
    const auto fire = materials.assets().load<MaterialAsset>("effects/fire.paths");
    const engine::LoadState below_fire = settled_recursive_state(materials, fire);
    ASSERT_TRUE(below_fire.is_failed());
    EXPECT_EQ(below_fire.error->path, "materials/base.tqmat");

    const auto broken = game_assets_test::load_outcome<MaterialAsset>(materials.app, "effects/broken.paths");
    const std::string expected = "invalid material path ../outside.tqmat: climbs above its source root";
    ASSERT_GE(broken.error.size(), expected.size()) << broken.error;
    EXPECT_EQ(broken.error.substr(broken.error.size() - expected.size()), expected);
}

}  // namespace
