// Classic source document parsing over arbitrary bytes: decoding, repair, the tree read and the conversion into the
// owned element tree. The first byte picks the document path, and with it the kind and the repairs applied; a
// text-key path also reads the keys and their commands, as the animation clip loader does. A parsed document is
// also searched for its actor files and walked by the child-node filters, which recurse or copy whole subtrees.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "game-assets/source_document/actor_file_references.hpp"
#include "game-assets/source_document/animation_text_keys.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/ui_document/source/ui_child_node_filters.hpp"

namespace {

namespace source_document = kelvane_game_assets::source_document;

// Walks the whole tree so that every span and string is read.
std::size_t visit(const source_document::OrderedSourceElement& element) {
    std::size_t total = element.name.size() + element.span.end - element.span.start;
    for (const auto& attribute : element.attributes)
        total += attribute.name.size() + attribute.value.size();
    for (const auto& child : element.children) {
        if (const auto* text = child.as_text())
            total += text->size();
        else if (const auto* nested = child.as_element())
            total += visit(*nested);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static constexpr std::array<std::string_view, 7> kPaths = {"entities/units/animals/lion.xml",
                                                               "effects/fire.psys",
                                                               "models/bear.tqm",
                                                               "materials/rock.tqmat",
                                                               "ai/keeper.beh",
                                                               "scripts/readme",
                                                               "anims/walk.txtkeys"};
    const std::string_view path = kPaths[data[0] % kPaths.size()];
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    if (path.ends_with(".txtkeys")) {
        const auto keys = source_document::read_animation_text_key_document(path, bytes);
        if (keys) {
            std::size_t commands = 0;
            for (const auto& key : *keys)
                commands += key.commands.size() + key.text.size();
            volatile std::size_t sink = commands;
            (void)sink;
        }
        return 0;
    }
    auto document = source_document::parse_source_document(path, bytes);
    if (document) {
        volatile std::size_t sink = visit(document->root);
        (void)sink;
        const source_document::OrderedSourceElement copy = document->root;
        (void)(copy == document->root);
        volatile std::size_t actor_files =
            source_document::collect_actor_file_references(std::span(&*document, 1)).size();
        (void)actor_files;
        namespace ui = kelvane_game_assets::ui_document::source;
        source_document::SourceNodeCursor entries(document->root.children);
        while (ui::next_cloned_node_except_entries(entries)) {
        }
        source_document::SourceNodeCursor sections(document->root.children);
        while (ui::next_cloned_node_except_overview_sections(sections)) {
        }
    } else {
        (void)document.error().display();
    }
    return 0;
}
