// Demand-loaded textures and models: a dependency id found through the active set's index and the indexed
// document's path table starts a load of that path; every miss gives nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/world_definitions/world_definition_document_fixtures.hpp"
#include "game-assets/world_definitions/demand_loaded_dependency_loading.hpp"

namespace {

using namespace world_definitions_test;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

// A ready set of one document with the given path tables, indexed under kinds 51 and 52 like the set builder does.
class DependencySet {
public:
    DependencySet(DemandLoadedPathTable textures, DemandLoadedPathTable models) {
        WorldDefinitionAsset document = timing_document();
        document.texture_paths = std::move(textures);
        document.model_paths = std::move(models);
        handle_ = set_.add(std::move(document));
        set_.index();
        const WorldDefinitionAsset& stored = *set_.documents().get(handle_);
        for (const DemandLoadedPath& path : stored.texture_paths)
            set_.set().record_index[{51, path.id}] = handle_;
        for (const DemandLoadedPath& path : stored.model_paths)
            set_.set().record_index[{52, path.id}] = handle_;
    }

    StandaloneDefinitionSet& set() { return set_; }

private:
    StandaloneDefinitionSet set_;
    WorldDefinitionHandle handle_;
};

class DemandLoadedDependencyLoading : public ::testing::Test {
protected:
    DemandLoadedDependencyLoading() : app_(installation_) { engine::init_asset<engine::Image>(app_.app()); }

    engine::AssetServer server() { return app_.world().resource<engine::AssetServer>(); }
    // The path a returned handle loads, or nothing.
    std::optional<std::string> loaded_path(const std::optional<engine::Handle<engine::Image>>& handle) {
        if (!handle)
            return std::nullopt;
        const auto path = server().get_path(handle->id().untyped());
        return path ? std::optional(path->to_string()) : std::nullopt;
    }

    TestInstallation installation_;
    AssetTestApp app_;
};

TEST_F(DemandLoadedDependencyLoading, TexturesLoadTheirIndexedPath) {
    DependencySet set({{"textures/a.fpdds", id("a.dds")}}, {{"models/a.nif", id("models/a.nif")}});
    set.set().set().asset_server = server();
    const auto view = set.set().view();
    EXPECT_EQ(loaded_path(load_demand_loaded_dependency_texture(view, id("a.dds"))), "textures/a.fpdds");
    EXPECT_EQ(find_demand_loaded_dependency_path(view, WorldDefinitionRecordKind::ModelPaths, id("models/a.nif")),
              "models/a.nif");
    // The kind is part of the key: a texture id is no model and a model id is no texture.
    EXPECT_FALSE(find_demand_loaded_dependency_path(view, WorldDefinitionRecordKind::ModelPaths, id("a.dds")));
    EXPECT_FALSE(load_demand_loaded_dependency_texture(view, id("models/a.nif")));
    EXPECT_FALSE(load_demand_loaded_dependency_texture(view, id("other.dds")));
}

TEST_F(DemandLoadedDependencyLoading, MissesGiveNothing) {
    DependencySet set({{"textures/a.fpdds", id("a.dds")}, {"../outside.png", id("outside.png")}}, {});
    // Without an asset server even indexed ids give nothing.
    EXPECT_FALSE(load_demand_loaded_dependency_texture(set.set().view(), id("a.dds")));

    set.set().set().asset_server = server();
    // A stored path the engine cannot take as an asset path.
    EXPECT_FALSE(load_demand_loaded_dependency_texture(set.set().view(), id("outside.png")));
    // An index entry whose table lacks the id.
    set.set().set().record_index[{51, id("unlisted.dds")}] = set.set().set().document_handles.front();
    EXPECT_FALSE(load_demand_loaded_dependency_texture(set.set().view(), id("unlisted.dds")));
    // A document no longer loaded.
    set.set().documents().remove(set.set().set().document_handles.front().id());
    EXPECT_FALSE(
        find_demand_loaded_dependency_path(set.set().view(), WorldDefinitionRecordKind::TexturePaths, id("a.dds")));
}

}  // namespace
