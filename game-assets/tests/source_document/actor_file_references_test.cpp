// The actor files a group of documents references: which attributes count, how values are keyed, and the subtrees
// of travel-animation path components that are skipped.
#include "game-assets/source_document/actor_file_references.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace {

using namespace kelvane_game_assets::source_document;
using parsed_source_fixture::parse;
using Keys = std::set<std::string>;

Keys collect(const std::vector<const char*>& texts) {
    std::vector<OrderedSourceDocument> documents;
    for (const char* text : texts)
        documents.push_back(parse(text));
    return collect_actor_file_references(documents);
}

TEST(ActorFileReferences, DocumentGroups) {
    const struct {
        const char* name;
        std::vector<const char*> documents;
        Keys expected;
    } cases[] = {
        {"no documents", {}, {}},
        {"one file named twice, keyed alike",
         {R"(<e actorfile="Models\Lion.nif"/>)", R"(<e><a actorfile="models/lion.nif"/></e>)"},
         {"models/lion.nif"}},
        {"blank value adds nothing and a second attribute is not looked at",
         {R"(<e><a actorfile="   " /><b actorfile="" /></e>)"},
         {}},
        {"attribute name is exact", {R"(<e ActorFile="a.xml"><b ACTORFILE="b.xml"/></e>)"}, {}},
        {"dot components resolved, value not trimmed",
         {R"(<e><a actorfile="./Actors/../Cats/ Tiger.xml"/></e>)"},
         {"cats/ tiger.xml"}},
        {"inside a travel-animation path component, at any depth",
         {R"(<e><TQTravAnimPathComponent actorfile="path.xml"><c actorfile="inner.xml"><d actorfile="deep.xml"/></c>
             </TQTravAnimPathComponent><ed:tqtravanimpathcomponent xmlns:ed="u" actorfile="p2.xml"/>
             <k actorfile="kept.xml"/></e>)"},
         {"kept.xml"}},
        {"a root named like a travel-animation path component counts",
         {R"(<TQTravAnimPathComponent actorfile="Root.xml"><c actorfile="child.xml"/></TQTravAnimPathComponent>)"},
         {"root.xml", "child.xml"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collect(c.documents), c.expected) << c.name;
}

// The parser keeps attribute names unique, so the element with a repeated attribute is built here.
TEST(ActorFileReferences, OnlyTheFirstAttributeOfAnElementCounts) {
    OrderedSourceElement element;
    element.name = SourceText("a");
    element.attributes = {{SourceText("actorfile"), SourceText(" ")}, {SourceText("actorfile"), SourceText("b.xml")}};
    Keys keys;
    collect_element_actor_file_references(element, keys);
    EXPECT_TRUE(keys.empty());
    std::swap(element.attributes[0], element.attributes[1]);
    collect_element_actor_file_references(element, keys);
    EXPECT_EQ(keys, Keys{"b.xml"});
}

}  // namespace
