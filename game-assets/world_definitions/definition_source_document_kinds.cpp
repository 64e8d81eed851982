#include "game-assets/world_definitions/definition_source_document_kinds.hpp"

#include <array>
#include <string>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::world_definitions {
namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;

template <std::size_t N>
bool is_one_of(std::string_view name, const std::array<std::string_view, N>& names) {
    for (std::string_view candidate : names) {
        if (equals_ignore_ascii_case(name, candidate))
            return true;
    }
    return false;
}

constexpr std::array<std::string_view, 2> kUserInterfaceRoots = {"ui", "faapp"};
constexpr std::array<std::string_view, 8> kEnvironmentRoots = {
    "tqworldenvironment", "water", "lights", "crowd", "skylayers", "loddistances", "tqgbiome", "suspense"};
constexpr std::array<std::string_view, 1> kManagerRoots = {"faphotomanager"};

}  // namespace

DefinitionSourceDocumentKind classify_definition_source_document(const source_document::SourceDocument& document) {
    const std::string_view root = document.root.name;
    const std::string key = source_document::normalized_source_path_string(document);
    if (is_one_of(root, kUserInterfaceRoots))
        return DefinitionSourceDocumentKind::UserInterface;
    if (equals_ignore_ascii_case(root, "tqphysobj") && !key.starts_with("entities/")) {
        return DefinitionSourceDocumentKind::PhysicalObject;
    }
    if (is_one_of(root, kEnvironmentRoots))
        return DefinitionSourceDocumentKind::Environment;
    if (is_one_of(root, kManagerRoots))
        return DefinitionSourceDocumentKind::Manager;
    if (equals_ignore_ascii_case(root, "binder") || key.starts_with("xpinfo/"))
        return DefinitionSourceDocumentKind::Binder;
    return DefinitionSourceDocumentKind::None;
}

bool source_element_contains_named(const source_document::SourceElement& element, std::string_view name) {
    if (equals_ignore_ascii_case(element.name, name))
        return true;
    for (const auto& child : element.child_elements()) {
        if (source_element_contains_named(child, name))
            return true;
    }
    return false;
}

}  // namespace kelvane_game_assets::world_definitions
