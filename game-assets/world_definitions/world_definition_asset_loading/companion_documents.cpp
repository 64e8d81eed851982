#include "game-assets/world_definitions/world_definition_asset_loading/companion_documents.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/archive_entry_listings.hpp"
#include "game-assets/world_definitions/lower/source_search_predicates.hpp"
#include "game-assets/world_definitions/source_element_name_search.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/binder_family_references.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::archive::ArchiveKey;
using kelvane_fpk::archive::equals_ignore_ascii_case;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr std::string_view kBestiaryEntriesPrefix = "ui/bestiary/entries/";

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool has_xml_extension(const ArchiveKey& key) {
    const auto extension = key.extension();
    return extension && equals_ignore_ascii_case(*extension, "xml");
}

bool is_abstract_binder(const OrderedSourceElement& root) {
    for (const source_document::SourceAttribute& attribute : root.attributes) {
        if (!equals_ignore_ascii_case(attribute.name, "abstract"))
            continue;
        const std::string value = ascii_lower(kelvane_fpk::text::trim_white_space(attribute.value));
        return value == "1" || value == "true";
    }
    return false;
}

const OrderedSourceElement* first_child_named(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (equals_ignore_ascii_case(child.name, name))
            return &child;
    }
    return nullptr;
}

std::vector<std::string> list_adoption_documents(const asset_source::InstallationAssetSource& source) {
    std::vector<std::string> paths;
    for (std::string& path : asset_source::list_installation_directory_paths(source, "xpInfo")) {
        const ArchiveKey key = kelvane_fpk::archive::normalize_archive_entry_path(path);
        const auto parent = key.parent();
        if (parent && equals_ignore_ascii_case(parent->text(), "xpInfo") && has_xml_extension(key))
            paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

std::string source_path_sort_key(std::string_view path) {
    std::string key = ascii_lower(path);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

void sort_by_source_path_key(std::vector<std::string>& paths) {
    std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return source_path_sort_key(a) < source_path_sort_key(b);
    });
}

std::vector<std::string> list_archive_xml_documents_with_prefix(std::span<const ArchiveKey> listing,
                                                                std::string_view prefix) {
    std::vector<std::string> paths;
    for (const ArchiveKey& entry : listing) {
        const std::string_view key = entry.text();
        if (key.size() < 4 || !key.starts_with(prefix) || !key.ends_with(".xml"))
            continue;
        if (key.substr(prefix.size()).find('/') == std::string_view::npos)
            paths.push_back(entry.text());
    }
    return paths;
}

std::vector<std::string> list_biome_autoplacement_documents(const asset_source::InstallationAssetSource& source,
                                                            const OrderedSourceDocument& root) {
    if (!equals_ignore_ascii_case(root.root.name, "TQGBiome"))
        return {};
    const source_document::SourceText* name = root.root.attribute("name");
    if (name == nullptr)
        return {};
    const std::string prefix =
        fmt::format("biomes/autoplacement/{}/", ascii_lower(kelvane_fpk::text::trim_white_space(*name)));
    const auto listing = asset_source::cached_archive_entry_listing(source);
    std::vector<std::string> paths = list_archive_xml_documents_with_prefix(*listing.paths, prefix);
    sort_by_source_path_key(paths);
    return paths;
}

std::vector<std::string> list_staff_variant_documents(const asset_source::InstallationAssetSource& source,
                                                      std::string_view root_path, const OrderedSourceDocument& root) {
    if (!equals_ignore_ascii_case(root.root.name, "TQTypedBinder"))
        return {};
    const OrderedSourceElement* types = first_child_named(root.root, "types");
    if (types == nullptr || !is_abstract_binder(root.root) || !source_element_contains_named(*types, "staff"))
        return {};
    if (!lower::source_subtree_has_set_placement_object_event(root.root.children))
        return {};
    const std::string path = source_path_sort_key(root_path);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    const std::string_view file_name = std::string_view(path).substr(slash + 1);
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    const std::string prefix = fmt::format("{}/{}_", std::string_view(path).substr(0, slash), file_name.substr(0, dot));
    const auto listing = asset_source::cached_archive_entry_listing(source);
    std::vector<std::string> paths = list_archive_xml_documents_with_prefix(*listing.paths, prefix);
    sort_by_source_path_key(paths);
    return paths;
}

std::vector<std::string> list_bestiary_entry_documents(const asset_source::InstallationAssetSource& source) {
    std::vector<std::string> paths;
    const auto listing = asset_source::cached_archive_entry_listing(source);
    for (const ArchiveKey& entry : *listing.paths) {
        if (entry.text().starts_with(kBestiaryEntriesPrefix) && has_xml_extension(entry))
            paths.push_back(entry.text());
    }
    return paths;
}

std::vector<std::string> list_root_companion_documents(const asset_source::InstallationAssetSource& source,
                                                       std::string_view root_path, const OrderedSourceDocument& root) {
    std::vector<std::string> companions;
    if (equals_ignore_ascii_case(root.root.name, "FAPuzzleMgr"))
        companions.emplace_back("ui/modes/modes.xml");
    if (equals_ignore_ascii_case(root_path, "ai/guestmgr.xml"))
        companions.emplace_back("ai/faai.xml");
    if (source_element_contains_named(root.root, "FAAIShowMgr")) {
        for (std::string_view show_document : {"config/fashowtimermanager.xml", "config/showmixer.xml"}) {
            if (resolve_document_reference(source, root_path, show_document))
                companions.emplace_back(show_document);
        }
    }
    if (equals_ignore_ascii_case(root_path, "config/adoption.xml")) {
        for (std::string& path : list_adoption_documents(source))
            companions.push_back(std::move(path));
    }
    for (std::string& path : list_biome_autoplacement_documents(source, root))
        companions.push_back(std::move(path));
    for (std::string& path : list_staff_variant_documents(source, root_path, root))
        companions.push_back(std::move(path));
    return companions;
}

bool is_bestiary_entry_root_path(std::string_view root_path) {
    return root_path.size() >= kBestiaryEntriesPrefix.size() &&
           equals_ignore_ascii_case(root_path.substr(0, kBestiaryEntriesPrefix.size()), kBestiaryEntriesPrefix);
}

bool declares_sky_track(std::span<const OrderedSourceDocument> documents) {
    return std::any_of(documents.begin(), documents.end(), [](const OrderedSourceDocument& document) {
        return source_element_contains_named(document.root, "FATransportSkyTrack");
    });
}

bool declares_viewing_area(std::span<const OrderedSourceDocument> documents) {
    for (const OrderedSourceDocument& document : documents) {
        for (const OrderedSourceElement& types : document.root.child_elements()) {
            if (!equals_ignore_ascii_case(types.name, "types"))
                continue;
            if (lower::source_subtree_has_viewing_area(types.children))
                return true;
        }
    }
    return false;
}

}  // namespace kelvane_game_assets::world_definitions
