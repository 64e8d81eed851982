// Recording model descriptions and scene labels. Model descriptions are written as top-level elements, which the
// parse wraps in one root.
#include "game-assets/source_document/model_scene_label_index.hpp"

#include <gtest/gtest.h>

namespace kelvane_game_assets::source_document {
namespace {

OrderedSourceDocument description(std::string_view path, std::string_view text) {
    auto document = parse_source_document(path, std::as_bytes(std::span<const char>(text.data(), text.size())));
    EXPECT_TRUE(document.has_value());
    return document ? std::move(*document) : OrderedSourceDocument{};
}

TEST(ModelSceneLabelIndexTest, RecordsTheModelOfTheFirstTqmElement) {
    ModelSceneLabelIndex index;
    record_model_description_scene_path(
        index, description("Entities/Lion.tqm", "<TQM modelname='Models\\.\\Lion.TQB'/><tqm modelname='x'/>"));
    EXPECT_EQ(index.model_key_by_document.at("entities/lion.tqm"), "models/lion.tqb");
    EXPECT_EQ(index.document_path_by_document.at("entities/lion.tqm"), "Entities/Lion.tqm");
    EXPECT_EQ(index.scene_label_by_key.at("entities/lion.tqm"), "models/lion.tqb#Scene");

    // Recording again with another model replaces the entries.
    record_model_description_scene_path(index, description("Entities/Lion.tqm", "<tqm modelname='models/cub.tqb'/>"));
    EXPECT_EQ(index.model_key_by_document.size(), 1u);
    EXPECT_EQ(index.scene_label_by_key.at("entities/lion.tqm"), "models/cub.tqb#Scene");
}

TEST(ModelSceneLabelIndexTest, PassesOverDocumentsWithoutAUsableDescription) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a.xml", "<r><tqm modelname='m.tqb'/></r>"},          // not a Tqm document
        {"a.tqm", "<tqm ModelName='m.tqb'/>"},                 // name differs in case
        {"a.tqm", "<tqm/><tqm modelname='m.tqb'/>"},           // the first tqm decides
        {"a.tqm", "<other><tqm modelname='m.tqb'/></other>"},  // only children of the root
    };
    for (const auto& [path, text] : cases) {
        ModelSceneLabelIndex index;
        record_model_description_scene_path(index, description(path, text));
        EXPECT_EQ(index, ModelSceneLabelIndex{}) << text;
    }
}

TEST(ModelSceneLabelIndexTest, LabelsEveryDescriptionOfAModelAndTheModelItself) {
    ModelSceneLabelIndex index;
    record_model_description_scene_path(index, description("a.tqm", "<tqm modelname='m/lion.tqb'/>"));
    record_model_description_scene_path(index, description("b.tqm", "<tqm modelname='M\\Lion.tqb'/>"));
    record_model_description_scene_path(index, description("c.tqm", "<tqm modelname='m/cub.tqb'/>"));
    record_scene_label_for_model(index, "m/lion.tqb", "scenes/lion.glb#Scene0");
    EXPECT_EQ(index.scene_label_by_key.at("a.tqm"), "scenes/lion.glb#Scene0");
    EXPECT_EQ(index.scene_label_by_key.at("b.tqm"), "scenes/lion.glb#Scene0");
    EXPECT_EQ(index.scene_label_by_key.at("c.tqm"), "m/cub.tqb#Scene");
    EXPECT_EQ(index.scene_label_by_key.at("m/lion.tqb"), "scenes/lion.glb#Scene0");

    record_scene_label_for_model(index, "Unnamed\\./Model.TQB", "label");
    EXPECT_EQ(index.scene_label_by_key.at("unnamed/model.tqb"), "label");
}

}  // namespace
}  // namespace kelvane_game_assets::source_document
