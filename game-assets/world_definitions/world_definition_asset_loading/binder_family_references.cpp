#include "game-assets/world_definitions/world_definition_asset_loading/binder_family_references.hpp"

#include <algorithm>
#include <utility>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

const OrderedSourceElement* first_child_named(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (equals_ignore_ascii_case(child.name, name))
            return &child;
    }
    return nullptr;
}

// Whether the document at `path` is a typed binder declaring `family_name` itself (untrimmed, ASCII case folded).
bool declares_own_family(const asset_source::InstallationAssetSource& source, const std::string& path,
                         std::string_view family_name) {
    const auto bytes = asset_source::read_installation_source_bytes(source, path);
    if (!bytes)
        return false;
    const auto document =
        source_document::parse_source_document(source_document::normalize_relative_source_path(path), *bytes);
    if (!document || !equals_ignore_ascii_case(document->root.name, "TQTypedBinder"))
        return false;
    const auto binder_type = lower::find_source_attribute_value(document->root, "binderType");
    return binder_type && equals_ignore_ascii_case(*binder_type, family_name);
}

}  // namespace

std::optional<std::string> resolve_document_reference(const asset_source::InstallationAssetSource& source,
                                                      std::string_view referring_path, std::string_view reference) {
    const auto found = asset_source::resolve_source_document_reference(source, referring_path, reference);
    if (!found)
        return std::nullopt;
    std::string text = kelvane_fpk::text::to_utf8_lossy(found->native());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

void collect_descendant_element_names(const OrderedSourceElement& element, std::vector<std::string>& names) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        names.push_back(child.name.str());
        collect_descendant_element_names(child, names);
    }
}

std::set<BinderFamilyReference> collect_binder_family_references(std::span<const OrderedSourceDocument> documents) {
    std::set<BinderFamilyReference> references;
    for (const OrderedSourceDocument& document : documents) {
        if (!equals_ignore_ascii_case(document.root.name, "TQTypedBinder"))
            continue;
        const OrderedSourceElement* types = first_child_named(document.root, "types");
        const OrderedSourceElement* entity = types ? first_child_named(*types, "entity") : nullptr;
        if (entity == nullptr)
            continue;
        std::string_view binder_type;
        for (const source_document::SourceAttribute& attribute : document.root.attributes) {
            if (equals_ignore_ascii_case(attribute.name, "binderType")) {
                binder_type = attribute.value;
                break;
            }
        }
        std::vector<std::string> names;
        collect_descendant_element_names(*entity, names);
        const std::string key = source_document::normalized_source_path_string(document);
        for (std::string& name : names) {
            if (!equals_ignore_ascii_case(name, binder_type))
                references.insert(BinderFamilyReference{key, std::move(name)});
        }
    }
    return references;
}

BinderFamilyResolution resolve_binder_family(const asset_source::InstallationAssetSource& source,
                                             AuthoredBinderTypeIndex& index, std::string_view document_key,
                                             std::string_view family_name) {
    auto path = resolve_document_reference(source, document_key, family_name);
    if (!path)
        return BinderFamilyNotFound{};
    if (declares_own_family(source, *path, family_name))
        return BinderFamilyDirect{std::move(*path)};
    auto indexed = find_authored_binder_type_document(index, source, document_key, family_name);
    if (!indexed)
        return BinderFamilyDirect{std::move(*path)};
    return BinderFamilyIndexed{std::move(indexed->path), indexed->revision};
}

}  // namespace kelvane_game_assets::world_definitions
