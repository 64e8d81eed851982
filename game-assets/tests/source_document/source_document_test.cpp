// Parsing classic documents into the owned tree: kinds by extension, failures with their texts, names, attributes,
// text runs, markers, spans and the limits on hostile input.
#include "game-assets/source_document/source_document.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace kelvane_game_assets::source_document {
namespace {

std::span<const std::byte> bytes_of(std::string_view text) {
    return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

OrderedSourceDocument parse(std::string_view path, std::string_view text) {
    auto document = parse_source_document(path, bytes_of(text));
    EXPECT_TRUE(document.has_value()) << (document ? "" : document.error().display());
    return document ? std::move(*document) : OrderedSourceDocument{};
}

std::vector<std::string> child_texts(const OrderedSourceElement& element) {
    std::vector<std::string> texts;
    for (const OrderedSourceNode& node : element.children)
        if (const SourceText* text = node.as_text())
            texts.push_back(text->str());
    return texts;
}

TEST(SourceDocumentKindTest, ComesFromTheLastExtensionIgnoringAsciiCase) {
    const std::pair<std::string_view, SourceDocumentKind> cases[] = {
        {"a.xml", SourceDocumentKind::Xml},
        {"Entities/Lion.XML", SourceDocumentKind::Xml},
        {"a.Fa2", SourceDocumentKind::Fa2},
        {"a.TxtKeys", SourceDocumentKind::TxtKeys},
        {"a.DL", SourceDocumentKind::Dl},
        {"a.maxml", SourceDocumentKind::Maxml},
        {"a.fa2", SourceDocumentKind::Fa2},
        {"a.tsk", SourceDocumentKind::Tsk},
        {"a.beh", SourceDocumentKind::Beh},
        {"a.trk", SourceDocumentKind::Trk},
        {"a.TqMat", SourceDocumentKind::Tqmat},
        {"a.tqm", SourceDocumentKind::Tqm},
        {"a.txtkeys", SourceDocumentKind::TxtKeys},
        {"a.xdr", SourceDocumentKind::Xdr},
        {"a.old", SourceDocumentKind::Old},
        {"a.psys", SourceDocumentKind::Psys},
        {"dir.xml/readme", SourceDocumentKind::Unsupported},
        {"a.xml.bak", SourceDocumentKind::Unsupported},
        {"noextension", SourceDocumentKind::Unsupported},
        {"a.", SourceDocumentKind::Unsupported},
        {"a.lua", SourceDocumentKind::Unsupported},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(classify_source_document_extension(path), kind) << path;
    EXPECT_EQ(static_cast<int>(SourceDocumentKind::Tsk), 4);
    EXPECT_EQ(static_cast<int>(SourceDocumentKind::Beh), 5);
    EXPECT_EQ(static_cast<int>(SourceDocumentKind::Unsupported), 13);
}

TEST(SourceDocumentParseTest, FailuresCarryThePathAndTheirDisplayTexts) {
    for (const std::string_view path : {"Ui/Panel.lua", "build.stage/readme", "a.", "readme"}) {
        auto unsupported = parse_source_document(path, bytes_of("<a/>"));
        ASSERT_FALSE(unsupported) << path;
        EXPECT_EQ(unsupported.error().kind, SourceDocumentErrorKind::UnsupportedPath);
        EXPECT_EQ(unsupported.error().display(), fmt::format("unsupported document path {}", path));
        EXPECT_EQ(unsupported.error().debug(), fmt::format("UnsupportedPath {{ path: \"{}\" }}", path));
    }

    auto odd = parse_source_document("a.xml", bytes_of(std::string_view("\xFF\xFE<\0a", 5)));
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().kind, SourceDocumentErrorKind::InvalidText);
    EXPECT_EQ(odd.error().display(), "invalid source text in a.xml: odd byte count after UTF-16 byte-order mark");
    EXPECT_EQ(odd.error().debug(),
              "InvalidText { path: \"a.xml\", message: \"odd byte count after UTF-16 byte-order mark\" }");

    auto markup = parse_source_document("a.xml", bytes_of("<a><b></a>"));
    ASSERT_FALSE(markup);
    EXPECT_EQ(markup.error().kind, SourceDocumentErrorKind::InvalidMarkup);
    EXPECT_TRUE(markup.error().display().starts_with("invalid source markup in a.xml: ")) << markup.error().display();

    auto empty = parse_source_document("a.xml", bytes_of("   "));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, SourceDocumentErrorKind::InvalidMarkup);
}

TEST(SourceDocumentParseTest, KeepsPathKindAndDocumentOrder) {
    const OrderedSourceDocument document =
        parse("Entities/Lion.XML", "<root b='2' a=\"1\"><x/><!-- note --><y k='v'/><?pi data?><x n='2'/></root>");
    EXPECT_EQ(document.path, "Entities/Lion.XML");
    EXPECT_EQ(document.kind, SourceDocumentKind::Xml);
    EXPECT_EQ(document.root.name, "root");
    ASSERT_EQ(document.root.attributes.size(), 2u);
    EXPECT_EQ(document.root.attributes[0], (SourceAttribute{"b", "2"}));
    EXPECT_EQ(document.root.attributes[1], (SourceAttribute{"a", "1"}));
    ASSERT_EQ(document.root.children.size(), 5u);
    EXPECT_EQ(document.root.children[0].kind(), OrderedSourceNode::Kind::Element);
    EXPECT_EQ(document.root.children[1].kind(), OrderedSourceNode::Kind::Comment);
    EXPECT_EQ(document.root.children[2].kind(), OrderedSourceNode::Kind::Element);
    EXPECT_EQ(document.root.children[3].kind(), OrderedSourceNode::Kind::ProcessingInstruction);
    std::vector<std::string> names;
    for (const OrderedSourceElement& child : document.root.child_elements())
        names.push_back(child.name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "x"}));
}

TEST(SourceDocumentParseTest, TextRunsAreDroppedTrimmedOrKeptByTheLineBreakRule) {
    const OrderedSourceDocument document =
        parse("a.xml",
              "<r><blank> \n\t </blank><inline>  two words  </inline>"
              "<lines>\n  value \n</lines><cr>a\r</cr><nbsp>\xC2\xA0x\n\xC2\xA0</nbsp>"
              "<mixed> a <b/> c\n</mixed><entity>&lt;&amp;&#65;</entity>"
              "<cdata><![CDATA[ <raw> ]]></cdata></r>");
    std::map<std::string, std::vector<std::string>> texts;
    for (const OrderedSourceElement& child : document.root.child_elements())
        texts[child.name.str()] = child_texts(child);
    EXPECT_EQ(texts["blank"], std::vector<std::string>{});
    EXPECT_EQ(texts["inline"], std::vector<std::string>{"  two words  "});
    EXPECT_EQ(texts["lines"], std::vector<std::string>{"value"});
    EXPECT_EQ(texts["cr"], std::vector<std::string>{"a"});
    EXPECT_EQ(texts["nbsp"], std::vector<std::string>{"x"});
    EXPECT_EQ(texts["mixed"], (std::vector<std::string>{" a ", "c"}));
    EXPECT_EQ(texts["entity"], std::vector<std::string>{"<&A"});
    EXPECT_EQ(texts["cdata"], std::vector<std::string>{" <raw> "});
}

TEST(SourceDocumentParseTest, NamesArePrefixedOnlyForRepairedPrefixes) {
    const OrderedSourceDocument document = parse("a.xml",
                                                 "<r xmlns:o='urn:other' o:attr='1' plain='2'>"
                                                 "<env:Fog/><o:thing/><d xmlns='urn:default'/></r>");
    ASSERT_EQ(document.root.attributes.size(), 2u);
    EXPECT_EQ(document.root.attributes[0].name, "attr");
    EXPECT_EQ(document.root.attributes[1].name, "plain");
    std::vector<std::string> names;
    for (const OrderedSourceElement& child : document.root.child_elements())
        names.push_back(child.name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"env:Fog", "thing", "d"}));

    // The restored prefix is the one the namespace's URI carries, whatever prefix binds it.
    const OrderedSourceDocument bound =
        parse("a.xml",
              "<r xmlns:a='urn:kelvane:tqxml-prefix:b'><a:Foo/>"
              "<Bar xmlns='urn:kelvane:tqxml-prefix:x'/><Baz xmlns='urn:kelvane:tqxml-prefix:'/></r>");
    names.clear();
    for (const OrderedSourceElement& child : bound.root.child_elements())
        names.push_back(child.name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"b:Foo", "x:Bar", ":Baz"}));
}

TEST(SourceDocumentParseTest, BlankLinesAroundOneChildLeaveOnlyTheElement) {
    const OrderedSourceDocument document = parse("a.xml", "<r>\n\n  <only/>\n\n</r>");
    ASSERT_EQ(document.root.children.size(), 1u);
    EXPECT_EQ(document.root.children[0].kind(), OrderedSourceNode::Kind::Element);
}

TEST(SourceDocumentParseTest, SpansAreByteRangesOfTheParsedText) {
    const std::string_view text = "<r>\n  <a x='1'>t</a><b/>\n</r>";
    const OrderedSourceDocument document = parse("a.xml", text);
    EXPECT_EQ(document.root.span, (OrderedSourceDocumentSpan{0, text.size()}));
    std::vector<std::string> covered;
    for (const OrderedSourceElement& child : document.root.child_elements())
        covered.emplace_back(text.substr(child.span.start, child.span.end - child.span.start));
    EXPECT_EQ(covered, (std::vector<std::string>{"<a x='1'>t</a>", "<b/>"}));
    EXPECT_EQ(fmt::format("{}", OrderedSourceDocumentSpan{3, 9}), "OrderedSourceDocumentSpan { start: 3, end: 9 }");

    // Offsets are in the repaired text: the root starts after the declaration, and the namespace declaration that
    // the repair adds to the root tag moves every later element.
    const std::string_view stored = "<?xml version=\"1.0\"?>\n<r><tq:a/></r>";
    const std::string_view repaired_root_tag = "<r xmlns:tq=\"urn:kelvane:tqxml-prefix:tq\">";
    const OrderedSourceDocument prefixed = parse("a.xml", stored);
    EXPECT_EQ(prefixed.root.span.start, 22u);
    const OrderedSourceElement& child = *prefixed.root.child_elements().begin();
    EXPECT_EQ(child.name, "tq:a");
    EXPECT_EQ(child.span,
              (OrderedSourceDocumentSpan{22 + repaired_root_tag.size(), 22 + repaired_root_tag.size() + 7}));
    EXPECT_GT(child.span.start, stored.find("<tq:a"));
}

TEST(SourceDocumentParseTest, DecodesUtf16AndRepairsClassicMarkup) {
    const std::u16string text = u"<r a=1>é</r>";
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    const OrderedSourceDocument document = parse("a.xml", bytes);
    ASSERT_NE(document.root.attribute("a"), nullptr);
    EXPECT_EQ(*document.root.attribute("a"), "1");
    EXPECT_EQ(child_texts(document.root), std::vector<std::string>{"\xC3\xA9"});
    EXPECT_EQ(document, parse("a.xml", "<r a=1>\xC3\xA9</r>"));
}

TEST(SourceDocumentParseTest, RefusesDocumentTypesAndDeepNesting) {
    auto doctype = parse_source_document("a.xml", bytes_of("<!DOCTYPE r [<!ENTITY e \"expanded\">]><r>&e;&e;</r>"));
    ASSERT_FALSE(doctype);
    EXPECT_EQ(doctype.error().display(),
              "invalid source markup in a.xml: document type declarations are not supported");

    auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += "<e>";
        for (std::size_t i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    EXPECT_TRUE(parse_source_document("a.xml", bytes_of(nested(kMaxSourceElementDepth))));
    const std::string deep = nested(100'000);
    auto too_deep = parse_source_document("a.xml", bytes_of(deep));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().display(), "invalid source markup in a.xml: elements are nested deeper than 256 levels");
}

TEST(SourceElementTest, CopiesShareLongTextsAndCompareByValue) {
    const std::string long_value(100, 'v');
    const OrderedSourceDocument document = parse("a.xml", "<r><c name='" + long_value + "'>short</c></r>");
    const OrderedSourceElement copy = document.root;
    EXPECT_EQ(copy, document.root);
    const SourceText& original_value = document.root.child_elements().begin()->attributes[0].value;
    const SourceText& copied_value = copy.child_elements().begin()->attributes[0].value;
    EXPECT_TRUE(copied_value.is_shared());
    EXPECT_EQ(copied_value.data(), original_value.data());
    EXPECT_NE(&copy.child_elements().begin()->name, &document.root.child_elements().begin()->name);
}

}  // namespace
}  // namespace kelvane_game_assets::source_document
