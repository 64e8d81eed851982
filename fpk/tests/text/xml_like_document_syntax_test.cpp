// Repair of the classic XML-like documents into text the strict tree XML reader accepts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fpk/text/xml_like_document_syntax.hpp"

namespace {

using kelvane_fpk::text::repair_xml_like_document;
using kelvane_fpk::text::xml_tree_reader_accepts;

struct Case {
    std::string input;
    std::string output;
    std::string_view path = "doc.xml";
};

void expect_repairs(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(repair_xml_like_document(c.path, c.input), c.output) << c.input;
}

TEST(XmlLikeDocumentSyntax, RewritesStartTagsAndTheirAttributes) {
    expect_repairs({
        {R"(<a x=1 y='2' z = "3" w/>)", R"(<a x="1" y="2" z="3" w/>)"},
        {R"(<a  b="1"  / >)", R"(<a b="1"/>)"},
        {R"(<a b=1/>)", R"(<a b="1"/>)"},
        {R"(<a//>)", R"(<a/>)"},
        {R"(<a n="1" m="2" n="3"/>)", R"(<a n="3" m="2"/>)"},
        {R"(<a n__duplicate="1" n="2"/>)", R"(<a n="2"/>)"},
        {R"(<a n="1" n/>)", R"(<a n/>)"},
        {R"(<a b=="1" ="2" c="3"/>)", R"(<a b="1"/>)"},
        {R"(<a t='say "hi" <b>'/>)", R"(<a t="say &quot;hi&quot; &lt;b>"/>)"},
        {R"(<r a="1&2"/>)", R"(<r a="1&amp;2"/>)"},
        {"<a\tb\n=\xC2\xA0'1'\xE3\x80\x80/>", R"(<a b="1"/>)"},  // Unicode white space separates too
        {R"(<a b=/>)", R"(<a b=""/>)"},
        {R"(<a b="open/>)", R"(<a b="open/>)"},  // unclosed quote: the tag is unclosed and copied
    });
}

TEST(XmlLikeDocumentSyntax, EscapesBareAmpersandsAndKeepsReferences) {
    expect_repairs({
        {"<r>Fish & Chips &lt; &#65; &#x4F; &#x; &nbsp;</r>",
         "<r>Fish &amp; Chips &lt; &#65; &#x4F; &amp;#x; &amp;nbsp;</r>"},
        {"<r>AT&T</r>", "<r>AT&amp;T</r>"},
        {"<r>&amp;&quot;&apos;&gt;&#X1f;</r>", "<r>&amp;&quot;&apos;&gt;&#X1f;</r>"},
        {"<r>&LT; &lt</r>", "<r>&amp;LT; &amp;lt</r>"},
    });
}

TEST(XmlLikeDocumentSyntax, DeclaresUndeclaredPrefixesOnTheRoot) {
    expect_repairs({
        {R"(<root><q:item p:id="1" xml:lang="en"/></root>)",
         R"(<root xmlns:p="urn:kelvane:tqxml-prefix:p" xmlns:q="urn:kelvane:tqxml-prefix:q"><q:item p:id="1" xml:lang="en"/></root>)"},
        {R"(<root a="1"><q:item/></root>)", R"(<root xmlns:q="urn:kelvane:tqxml-prefix:q" a="1"><q:item/></root>)"},
        {R"(<root xmlns:p="urn:x"><p:item/></root>)", R"(<root xmlns:p="urn:x"><p:item/></root>)"},
        {R"(<?xml version="1.0"?><!-- <c:x/> --><root xmlns:pp="u"><p:a/></root>)",
         R"(<?xml version="1.0"?><!-- <c:x/> --><root xmlns:p="urn:kelvane:tqxml-prefix:p" xmlns:pp="u"><p:a/></root>)"},
        {R"(<r><:a/></r>)", R"(<r><:a/></r>)"},  // a leading ':' is no prefix
    });
}

TEST(XmlLikeDocumentSyntax, PassesCommentsSectionsAndInstructionsThrough) {
    expect_repairs({
        {"<r><!-- a & b --><![CDATA[x & <y>]]></r>", "<r><!-- a & b --><![CDATA[x & <y>]]></r>"},
        {"<r><!--></r>", "<r><!--></r>"},
        {"<?pi a & b?><r/>", "<?pi a & b?><r/>"},
        {"<r>1 < 2</r>", "<r>1 < 2</r>"},
    });
    EXPECT_FALSE(xml_tree_reader_accepts(repair_xml_like_document("doc.xml", "<r>1 < 2</r>")));
}

TEST(XmlLikeDocumentSyntax, CutsTextAfterTheLastTag) {
    expect_repairs({
        {"<r/>abc", "<r/>"},
        {"<r/>\n", "<r/>\n"},
        {"<r/> \n x \n", "<r/>"},
        {R"(<r><a b="1")", "<r>"},
        {R"(<r><a b="x>y)", R"(<r><a b="x>)"},
        {"<r><p:a", R"(<r xmlns:p="urn:kelvane:tqxml-prefix:p">)"},
        {"<r><", "<r>"},
        {"no markup at all", "no markup at all"},
    });
}

TEST(XmlLikeDocumentSyntax, JoinsTopLevelElementsOfTheRootsName) {
    expect_repairs({
        {"<r>A</r>\n<r b=\"1\">B</r>", "<r>AB</r>"},
        {"<r>A</r><r>B</r><r>C</r>", "<r>ABC</r>"},
        {"<r>A</r>\xEF\xBB\xBF<r>B</r>", "<r>AB</r>"},
        {"<r>A</r> <!-- c --> <r>B</r>", "<r>A</r> <!-- c --> <r>B</r>"},
        {"<r>A</r><rr>B</rr>", "<r>A</r><rr>B</rr>"},
        {"<r>A</r><s>B</s>", "<r>A</r><s>B</s>"},
        {"<r><i/><!-- </r> --></r><r><i/></r>", "<r><i/><!-- </r> --><i/></r>"},
    });
}

TEST(XmlLikeDocumentSyntax, AFollowingEmptyElementOfTheRootsNameLeavesTheRootClosed) {
    expect_repairs({
        {"<r>A</r><r/>", "<r>A</r>"},
        {"<r>A</r>\n<r b=\"1\" />\n", "<r>A</r>\n"},
        {"<r>A</r>\n<r/>\n<r>B</r>", "<r>AB</r>"},
        {"<r>A</r><r/><r/><s/>", "<r>A</r><s/>"},
    });
    for (std::string_view input : {"<r>A</r><r/>", "<r>A</r><r/><r>B</r><r/>"}) {
        EXPECT_TRUE(xml_tree_reader_accepts(repair_xml_like_document("doc.xml", input))) << input;
    }
}

TEST(XmlLikeDocumentSyntax, WrapsParticleSystemsAndModelDescriptions) {
    expect_repairs({
        {"<a/><b/>", "<particleSystems><a/><b/></particleSystems>", "fx/fire.psys"},
        {"<a/><b/>", "<particleSystems><a/><b/></particleSystems>", "fx\\fire.Psys"},
        {"<a/><b/>", "<a/><b/>", "fx/.psys"},
        {R"(<?xml version="1.0"?><m/>)", "<actor><m/></actor>", "models/lion.TQM"},
        {"<?xml version=\"1.0\"?>\n<m/>", "<actor>\n<m/></actor>", "lion.tqm"},
        {"<?xml version=\"1.0\"?><m/>", "<particleSystems><?xml version=\"1.0\"?><m/></particleSystems>", "a.psys"},
        {"<m/>", "<actor><m/></actor>", "lion.tqm/"},
    });
}

TEST(XmlLikeDocumentSyntax, TheTreeReaderRefusesDocumentTypesAndUndeclaredPrefixes) {
    EXPECT_TRUE(xml_tree_reader_accepts(R"(<?xml version="1.0" encoding="ISO-8859-1"?><r>Ä</r>)"));
    EXPECT_FALSE(xml_tree_reader_accepts("<!DOCTYPE r><r/>"));
    EXPECT_FALSE(xml_tree_reader_accepts("<p:r/>"));
    EXPECT_TRUE(xml_tree_reader_accepts(R"(<p:r xmlns:p="u"/>)"));
    EXPECT_FALSE(xml_tree_reader_accepts(""));
    EXPECT_FALSE(xml_tree_reader_accepts(std::string("<r>\0</r>", 8)));
}

TEST(XmlLikeDocumentSyntax, LargeHostileDocumentsStayLinear) {
    // Each of these would take hours if a step rescanned the text per ampersand, tag or join.
    const std::string ampersands = "<r>" + std::string(400'000, '&') + "</r>";
    EXPECT_EQ(repair_xml_like_document("doc.xml", ampersands).size(), 3 + 400'000 * 5 + 4u);

    std::string joins;
    for (int i = 0; i < 100'000; ++i)
        joins += "<r>x</r>";
    EXPECT_EQ(repair_xml_like_document("doc.xml", joins), "<r>" + std::string(100'000, 'x') + "</r>");

    std::string attributes = "<r";
    for (int i = 0; i < 50'000; ++i)
        attributes += " a" + std::to_string(i % 1000) + "=1";
    attributes += "/>";
    EXPECT_TRUE(xml_tree_reader_accepts(repair_xml_like_document("doc.xml", attributes)));

    std::string prefixes = "<r";
    for (int i = 0; i < 30'000; ++i)
        prefixes += " xmlns:q" + std::to_string(i) + "=\"u\"";
    prefixes += ">";
    for (int i = 0; i < 30'000; ++i)
        prefixes += "<p" + std::to_string(i) + ":e/>";
    prefixes += "</r>";
    EXPECT_TRUE(xml_tree_reader_accepts(repair_xml_like_document("doc.xml", prefixes)));
}

TEST(XmlLikeDocumentSyntax, ArbitraryMarkupFragmentsNeverBreakTheRepair) {
    constexpr std::string_view kAlphabet = "<<>>//=='\"&;#x!-?[]CDATAr:p \t\xC2\xA0\xEF\xBB\xBF";
    std::uint32_t state = 1;
    for (int round = 0; round < 5000; ++round) {
        std::string input;
        for (int length = round % 48; length > 0; --length) {
            state = state * 1664525u + 1013904223u;
            input.push_back(kAlphabet[(state >> 8) % kAlphabet.size()]);
        }
        EXPECT_NO_THROW(
            repair_xml_like_document(round % 3 == 0 ? "a.psys" : (round % 3 == 1 ? "a.tqm" : "a.xml"), input))
            << input;
    }
}

}  // namespace
