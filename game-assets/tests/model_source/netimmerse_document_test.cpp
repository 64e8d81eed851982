#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_diagnostics.hpp"
#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_document.hpp"
#include "testing/native_models/nif_builder.hpp"

namespace kelvane_game_assets::model_source::netimmerse_nif_source {
namespace {

using kelvane_testing::native_models::ByteWriter;
using kelvane_testing::native_models::kNifBlockTypeNames;
using kelvane_testing::native_models::kNoBlock;
using kelvane_testing::native_models::nif_node_payload;
using kelvane_testing::native_models::nif_sample_file;
using kelvane_testing::native_models::nif_sample_payload;
using kelvane_testing::native_models::NifFileBuilder;
using Tag = NetImmerseBlockKindTag;

constexpr const char* kPath = "models/a.nif";

NetImmerseSourceResult parse(const std::vector<std::uint8_t>& bytes) {
    return parse_nif_header(kPath, bytes);
}

std::string failure(const std::vector<std::uint8_t>& bytes) {
    const auto result = parse(bytes);
    return result ? std::string("parsed") : result.error().display();
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(NetImmerseDocumentTest, EveryKindReadsItsSampleBackToBackAtEachVersionGate) {
    for (const std::uint32_t version : {0x04000002u, 0x0A000102u, 0x0A000103u, 0x0A010000u, 0x0A020000u}) {
        SCOPED_TRACE(version);
        const auto document = parse(nif_sample_file(version));
        ASSERT_TRUE(document) << document.error().display();
        EXPECT_EQ(document->version, version);
        EXPECT_EQ(document->blocks.size(), document->block_count);
        std::uint32_t expected_offset = document->payload_offset;
        for (std::size_t i = 0; i < document->blocks.size(); ++i) {
            const NetImmerseBlock& block = document->blocks[i];
            EXPECT_EQ(block.index, i);
            EXPECT_EQ(nif_block_kind_name(block.kind.tag()), block.type_name);
            EXPECT_EQ(block.type_name, document->block_type_names[document->block_type_indices[i]]);
            EXPECT_EQ(block.byte_offset, expected_offset);
            EXPECT_EQ(block.byte_size, 4 + nif_sample_payload(block.type_name, version).size()) << block.type_name;
            EXPECT_EQ(nif_debug_text(block.kind).rfind(block.type_name + "(NetImmerse", 0), 0u);
            expected_offset += block.byte_size;
        }
        EXPECT_EQ(document->payload_offset + document->payload_size, expected_offset);
        EXPECT_EQ(document->roots, std::vector<NifBlockRef>{1});
    }
    EXPECT_EQ(parse(nif_sample_file(0x0A010000))->blocks.size(), kNifBlockTypeNames.size());
}

TEST(NetImmerseDocumentTest, HeaderLineGivesTheVersionText) {
    struct Case {
        std::string line;
        std::string version_text;
    };
    const std::string prefix(32, 'x');
    const Case cases[] = {
        {"NetImmerse File Format, Version 4.0.0.2", "4.0.0.2"},
        {prefix, ""},
        {prefix + "10.1\r\r", "10.1"},
    };
    for (const auto& c : cases) {
        const auto document = parse(NifFileBuilder(0).header_line(c.line).roots({}).finish());
        ASSERT_TRUE(document) << c.line;
        EXPECT_EQ(document->version_text, c.version_text);
    }
}

TEST(NetImmerseDocumentTest, EmptyDocumentReadsRootsRightAfterTheGroupsAndIgnoresTrailingBytes) {
    const auto bytes = NifFileBuilder(0).groups({7, 8}).roots({kNoBlock, 3}).trailing({1, 2, 3}).finish();
    const auto document = parse(bytes);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->source_path, kPath);
    EXPECT_EQ(document->version, 0u);
    EXPECT_TRUE(document->blocks.empty());
    EXPECT_EQ(document->payload_size, 0u);
    EXPECT_EQ(document->groups, (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(document->roots, (std::vector<NifBlockRef>{kNoBlock, 3}));
}

TEST(NetImmerseDocumentTest, MalformedFilesFailWithTheirMessages) {
    const std::string line = "NetImmerse File Format, Version 4.0.0.2";
    auto header = [&](std::uint32_t block_count, std::uint16_t type_count) {
        ByteWriter w;
        w.bytes(bytes_of(line)).u8(0x0A).u32(0x04000002).u32(block_count).u16(type_count);
        return w;
    };
    const auto node_file = NifFileBuilder().block("NiNode", nif_node_payload("a", {})).finish();
    std::vector<std::uint8_t> invalid_version_text = bytes_of(std::string(32, ' '));
    invalid_version_text.push_back(0xFF);
    invalid_version_text.push_back(0x0A);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    const std::string p = "models/a.nif: ";
    const Case cases[] = {
        {"empty", {}, p + "invalid NIF data: missing NetImmerse header newline"},
        {"no newline", bytes_of(line), p + "invalid NIF data: missing NetImmerse header newline"},
        {"newline at 31", bytes_of(std::string(31, 'x') + "\n"), p + "invalid NIF data: truncated NetImmerse header"},
        {"version text not utf-8", invalid_version_text,
         p + "invalid UTF-8: invalid utf-8 sequence of 1 bytes from index 0"},
        {"cut in the block count",
         [&] {
             auto w = header(0, 0);
             w.data().resize(w.size() - 4);
             return w.take();
         }(),
         p + "invalid NIF data: truncated block count"},
        {"index with no types", header(1, 0).u16(0).take(),
         p + "invalid NIF data: block type index 0 is outside block type table"},
        {"type name cut off", header(0, 1).u32(6).u8('N').take(), p + "invalid NIF data: truncated block type name"},
        {"type name not utf-8", header(0, 1).u32(2).u8('N').u8(0xC3).take(),
         p + "invalid UTF-8: incomplete utf-8 byte sequence from index 1"},
        {"group records missing", header(0, 0).u32(2).u32(1).take(), p + "invalid NIF data: truncated group record"},
        {"ends after the last block", std::vector<std::uint8_t>(node_file.begin(), node_file.end() - 8),
         p + "invalid NIF data: truncated root count"},
        {"root refs missing",
         [&] {
             auto bytes = NifFileBuilder().roots({1, 2}).finish();
             bytes.resize(bytes.size() - 2);
             return bytes;
         }(),
         p + "invalid NIF data: truncated root ref"},
        {"block cut at its start",
         [&] {
             auto bytes = NifFileBuilder().block("NiNode", {}).roots({}).finish();
             bytes.resize(bytes.size() - 8);
             return bytes;
         }(),
         p + "invalid NIF data: truncated block prelude"},
        {"field missing inside block 3",
         [] {
             auto bytes = NifFileBuilder()
                              .block("NiStringExtraData", nif_sample_payload("NiStringExtraData", 0x04000002))
                              .block("NiNode", nif_node_payload("a", {}))
                              .block("NiNode", nif_node_payload("b", {}))
                              .block("NiNode", nif_node_payload("c", {}))
                              .roots({})
                              .finish();
             bytes.resize(bytes.size() - 8);
             return bytes;
         }(),
         p + "invalid NIF data: block 3 NiNode: truncated NiNode effect count"},
        {"unsupported type after supported ones",
         NifFileBuilder()
             .block("NiNode", nif_node_payload("a", {}))
             .block("NiNode", nif_node_payload("b", {}))
             .block("NiSwitchNode", nif_node_payload("c", {}))
             .finish(),
         p + "unsupported NIF block type NiSwitchNode"},
        {"name not utf-8 inside a block",
         NifFileBuilder()
             .block("NiNode",
                    [] {
                        ByteWriter w;
                        w.u32(3).u8('a').u8(0xFF).u8('b');
                        return w.take();
                    }())
             .finish(),
         p + "invalid UTF-8: block 0 NiNode: NiObjectNET name: invalid utf-8 sequence of 1 bytes from index 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.bytes), c.message) << c.name;
    }
}

TEST(NetImmerseDocumentTest, BlockOffsetsBeyond32BitsFail) {
    const std::vector<std::uint8_t> bytes(8);
    NativeSourceReader reader{bytes, std::uint64_t{1} << 32, kPath};
    auto allowance = NifEmptyEntryAllowance::for_file(bytes.size());
    const auto block = read_nif_block(reader, 0, "NiNode", 0, allowance);
    ASSERT_FALSE(block);
    EXPECT_EQ(block.error().display(), "models/a.nif: invalid NIF data: block byte offset does not fit u32");
}

TEST(NetImmerseDocumentTest, TypeNamesMatchExactlyOrAreUnsupported) {
    struct Case {
        std::string name;
        std::optional<Tag> tag;
    };
    const Case cases[] = {
        {"NiNode", Tag::NiNode},
        {"ninode", std::nullopt},
        {"NiNode ", std::nullopt},
        {"NiTriShape", Tag::NiTriShape},
        {"NiTriShapeData", Tag::NiTriShapeData},
        {"NiTriShap", std::nullopt},
        {"NiSwitchNode", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = nif_sample_payload(c.tag ? c.name : "NiNode", 0);
        NativeSourceReader reader{bytes, 0, kPath};
        const auto kind = read_nif_block_kind(reader, 0, c.name);
        if (c.tag) {
            ASSERT_TRUE(kind) << c.name;
            EXPECT_EQ(kind->tag(), *c.tag);
        } else {
            ASSERT_FALSE(kind) << c.name;
            EXPECT_EQ(kind.error(), NetImmerseSourceError::unsupported_block_type(kPath, c.name));
            EXPECT_EQ(reader.cursor, 0u) << "no byte is read for an unsupported name";
        }
    }
}

TEST(NetImmerseDocumentTest, ReferencesResolveOnlyToBlocksThatCarryThatIndex) {
    auto document = *parse(NifFileBuilder()
                               .block("NiNode", nif_node_payload("root", {1}))
                               .block("NiNode", nif_node_payload("child", {}))
                               .finish());
    EXPECT_EQ(nif_block_by_ref(document, 1), &document.blocks[1]);
    for (const NifBlockRef ref : {kNoBlock, 2u, 0x80000000u}) {
        EXPECT_EQ(nif_block_by_ref(document, ref), nullptr) << ref;
    }
    document.blocks[1].index = 5;
    EXPECT_EQ(nif_block_by_ref(document, 1), nullptr);
}

TEST(NetImmerseDocumentTest, NameAndChildQueriesBorrowFromTheRightKinds) {
    const auto document = *parse(nif_sample_file(0x0A010000));
    auto block_of = [&](std::string_view type_name) -> const NetImmerseBlockKind& {
        for (const auto& block : document.blocks) {
            if (block.type_name == type_name) {
                return block.kind;
            }
        }
        throw std::runtime_error("no such block");
    };
    EXPECT_EQ(nif_block_name(block_of("NiTriShape"))->name, "Shape");
    EXPECT_EQ(nif_block_name(block_of("NiPointLight"))->name, "Light");
    EXPECT_EQ(nif_block_name(block_of("NiTextureEffect"))->name, "Projector");
    EXPECT_EQ(nif_block_name(block_of("NiMaterialProperty")), nullptr);
    EXPECT_EQ(nif_block_name(block_of("NiControllerSequence")), nullptr);

    const auto [lod_children, lod_effects] = nif_node_children_and_effects(block_of("NiLODNode"));
    EXPECT_EQ(std::vector<NifBlockRef>(lod_children.begin(), lod_children.end()), (std::vector<NifBlockRef>{1, 2}));
    EXPECT_TRUE(lod_effects.empty());
    const auto [children, effects] = nif_node_children_and_effects(block_of("NiNode"));
    EXPECT_EQ(children.size(), 2u);
    EXPECT_EQ(effects.size(), 1u);
    const auto [shape_children, shape_effects] = nif_node_children_and_effects(block_of("NiTriShape"));
    EXPECT_TRUE(shape_children.empty());
    EXPECT_TRUE(shape_effects.empty());
}

TEST(NetImmerseDocumentTest, DiagnosticTextNamesRecordsAndFieldsInOrder) {
    const auto document = *parse(NifFileBuilder()
                                     .block("NiIntegerExtraData", nif_sample_payload("NiIntegerExtraData", 0))
                                     .block("NiSkinInstance", nif_sample_payload("NiSkinInstance", 0))
                                     .finish());
    EXPECT_EQ(nif_debug_text(document.blocks[0].kind),
              "NiIntegerExtraData(NetImmerseNiIntegerExtraData { name: \"Count\", value: 7 })");
    EXPECT_EQ(nif_debug_text(document.blocks[1].kind),
              "NiSkinInstance(NetImmerseNiSkinInstance { data_ref: 1, skin_partition_ref: None, "
              "skeleton_root_ref: 0, bone_refs: [0] })");
    NetImmerseBoundingVolume volume{
        NetImmerseUnionBoundingVolume{{NetImmerseBoundingVolume{NetImmerseNiBound{{0, 1, 2}, 0.5f}},
                                       NetImmerseBoundingVolume{NetImmerseUnknownBoundingVolume{3}}}}};
    EXPECT_EQ(nif_debug_text(volume),
              "Union([Sphere(NetImmerseNiBound { center: [0, 1, 2], radius: 0.5 }), Unknown(3)])");
}

}  // namespace
}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
