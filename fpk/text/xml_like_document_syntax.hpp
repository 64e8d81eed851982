// Repair of the classic game's XML-like documents into text that a strict, namespace-aware tree XML reader
// accepts: undeclared namespace prefixes, bare ampersands, unquoted or single-quoted attribute values, repeated
// attributes, text after the last tag and several top-level elements of one name are mended; particle-system
// (psys) and model-description (tqm) documents are wrapped in a root element. Everything else is left alone.
#pragma once

#include <string>
#include <string_view>

namespace kelvane_fpk::text {

// The repaired text of a decoded document; only the extension of the path's last component is used. Never fails:
// a document that still does not parse is returned in its repaired form for the caller's parser to report. Keeps
// no state; may be called from any thread.
std::string repair_xml_like_document(std::string_view path, std::string_view text);

// Whether the tree XML reader accepts the text: namespace-aware, read as UTF-8 whatever the document declares,
// document type declarations refused, no limit on the number of nodes. Pure; may be called from any thread.
bool xml_tree_reader_accepts(std::string_view text);

}  // namespace kelvane_fpk::text
