// The actor files that classic documents name in their "actorfile" attributes, as archive lookup keys, for the
// loaders that request them as dependencies. Actor files named inside travel-animation path components belong to the
// path, not to the document, and are skipped. Pure; any thread.
#pragma once

#include <set>
#include <span>
#include <string>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::source_document {

// Adds the lookup key of the element's first "actorfile" attribute (exact name) unless its value is blank, then
// does the same for each child element in order. A travel-animation path component adds nothing, nor does anything
// below it.
void collect_element_actor_file_references(const OrderedSourceElement& element, std::set<std::string>& actor_files);

// Every document's root "actorfile" attribute, then the references below each root child element. A root element is
// never taken for a travel-animation path component.
std::set<std::string> collect_actor_file_references(std::span<const OrderedSourceDocument> documents);

}  // namespace kelvane_game_assets::source_document
