// Classic text documents: byte decoding (UTF-8 or marked UTF-16), the XML-like repair and the tree reader's parse.
// The first byte picks the kind of document the repair treats the rest as.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fpk/text/document_text_decoding.hpp"
#include "fpk/text/xml_like_document_syntax.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static constexpr std::array<std::string_view, 4> kPaths = {"data/a.xml", "data/a.psys", "data/a.tqm", "data/a"};
    const std::string_view path = kPaths[data[0] % kPaths.size()];
    const auto text = kelvane_fpk::text::decode_source_document_text(std::as_bytes(std::span(data + 1, size - 1)));
    if (!text)
        return 0;
    const std::string repaired = kelvane_fpk::text::repair_xml_like_document(path, *text);
    (void)kelvane_fpk::text::xml_tree_reader_accepts(repaired);
    return 0;
}
