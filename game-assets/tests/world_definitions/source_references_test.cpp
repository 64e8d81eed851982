// The references that definition documents make to other documents: inheritance and support attributes, fog and
// sky-layer files, and the collision types of gates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/source_references.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using parsed_source_fixture::parse;

constexpr std::string_view kPath = "Entities/Units/A.xml";
constexpr std::string_view kKey = "entities/units/a.xml";

SourceReference document_reference(std::string name) {
    return SourceReference{std::string(kKey), SourceReferenceKind::Document, std::move(name)};
}

SourceReferenceSet references_of(std::string_view xml) {
    const auto document = parse(xml, kPath);
    return collect_source_references(std::span(&document, 1));
}

struct ReferenceCase {
    const char* what;
    const char* xml;
    std::vector<std::string> names;
};

TEST(SourceReferences, DocumentReferencesOfAttributesAndFiles) {
    const ReferenceCase cases[] = {
        {"every reference attribute, names in any case",
         "<e><a BASE='b1' extends='b2' Inherit='b3' parentType='b4' s_supportType='b5' s_curveSupportType='b6'/></e>",
         {"b1", "b2", "b3", "b4", "b5", "b6"}},
        {"the root's own attributes count", "<e base='Root'/>", {"Root"}},
        {"values are trimmed, blank ones dropped", "<e><a extends='  Base  '/><b extends='   '/></e>", {"Base"}},
        {"template of a ui element is skipped", "<e><uiButton template='t1'/><env:uiPanel template='t2'/></e>", {}},
        {"template counts by the last colon piece",
         "<e><uiPanel:env template='t3'/><u template='t4'/></e>",
         {"t3", "t4"}},
        {"fog and sky layers name XML files, case kept",
         "<e><fog file=' Sky.XML '/><env:SkyLayers file='layers.xml'/><fog file='.xml'/></e>",
         {".xml", "Sky.XML", "layers.xml"}},
        {"other fog files add nothing", "<e><fog file='a.dds'/><fog file='xml'/><fogs file='x.xml'/></e>", {}},
        {"a root named fog adds nothing for its file", "<fog file='root.xml'/>", {}},
        {"one reference found twice is held once", "<e base='X'><a base='X'><b inherit='X'/></a></e>", {"X"}},
        {"text nodes are not attributes", "<e>base</e>", {}},
    };
    for (const ReferenceCase& c : cases) {
        SourceReferenceSet expected;
        for (const std::string& name : c.names)
            expected.insert(document_reference(name));
        EXPECT_EQ(references_of(c.xml), expected) << c.what;
    }
}

TEST(SourceReferences, OnlyTheFirstFileAttributeOfAFogCounts) {
    // The document repair keeps one attribute per name, so the second one is added to the parsed tree.
    auto document = parse("<e><fog file='a.dds'/></e>", kPath);
    auto& fog = const_cast<kelvane_game_assets::source_document::OrderedSourceElement&>(
        *document.root.child_elements().begin());
    fog.attributes.push_back({"FILE", "b.xml"});
    EXPECT_TRUE(collect_source_references(std::span(&document, 1)).empty());
}

TEST(SourceReferences, GateCollisionTypesAreBinderTypeReferences) {
    constexpr const char* kCollision =
        "<TQGCollisionData><typeAttrScores><Lion attr='b_Open' score='0'/><Zebra attr='b_Open' score='1'/>"
        "</typeAttrScores></TQGCollisionData>";
    const SourceReference lion{std::string(kKey), SourceReferenceKind::AuthoredBinderType, "Lion"};
    struct GateCase {
        const char* what;
        std::string xml;
        bool collected;
    };
    const GateCase cases[] = {
        {"a root that holds FAGate", std::string("<e><FAGATE/>") + kCollision + "</e>", true},
        {"a types child holding a gate", std::string("<e><types/><Types><x><gate/></x></Types>") + kCollision + "</e>",
         true},
        {"no gate anywhere", std::string("<e>") + kCollision + "</e>", false},
        {"a gate outside types", std::string("<e><other><gate/></other>") + kCollision + "</e>", false},
        {"a gate named only in text", std::string("<e>FAGate") + kCollision + "</e>", false},
    };
    for (const GateCase& c : cases)
        EXPECT_EQ(references_of(c.xml).contains(lion), c.collected) << c.what;

    // Both gate tests holding still collect each type once.
    const auto both = references_of(std::string("<e><FAGate/><types><gate/></types>") + kCollision + "</e>");
    EXPECT_EQ(both, (SourceReferenceSet{lion}));
}

TEST(SourceReferences, SetOrdersByDocumentKindAndName) {
    const auto first = parse("<e base='z'/>", "b.xml");
    const auto second = parse("<e base='a'/>", "B2.xml");
    const std::vector documents{first, second};
    const SourceReferenceSet references = collect_source_references(documents);
    const std::vector<SourceReference> ordered(references.begin(), references.end());
    EXPECT_EQ(ordered, (std::vector<SourceReference>{{"b.xml", SourceReferenceKind::Document, "z"},
                                                     {"b2.xml", SourceReferenceKind::Document, "a"}}));
}

}  // namespace
