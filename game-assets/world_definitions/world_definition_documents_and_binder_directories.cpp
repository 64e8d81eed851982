#include "game-assets/world_definitions/world_definition_documents_and_binder_directories.hpp"

#include <algorithm>
#include <array>

#include "game-assets/source_document/path.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::archive::ArchiveKey;
using kelvane_fpk::archive::normalize_archive_entry_path;
using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;

constexpr std::string_view kBestiaryEntryPrefix = "ui/bestiary/entries/";
constexpr std::string_view kRopeTestObject = "entities/transportation/track/ai/testropeobj.xml";
constexpr std::array<std::string_view, 6> kDocumentExtensions = {"dl", "maxml", "old", "trk", "xml", "fa2"};

constexpr std::array<std::string_view, 20> kFixedDocuments = {
    "ai/faai.xml",
    "ai/guestmgr.xml",
    "ai/staffmgr.xml",
    "ui/modes/modes.xml",
    "ui/modes/tankmanip.xml",
    "config/status.xml",
    "config/status2.xml",
    "config/status3.xml",
    "config/tankmgr.xml",
    "config/adoption.xml",
    "config/puzzlemgr.xml",
    "config/showmixer.xml",
    "config/timekeeper.xml",
    "config/traversability.xml",
    "config/cleantankaction.xml",
    "world/worldlights.xml",
    "world/retroworldlights.xml",
    "ai/tricks/",
    "ui/help/",
    "world/cameras/",
};

// The last component of a key; nothing for a key ending in "..".
std::optional<std::string_view> file_name_of(std::string_view key) {
    const std::size_t slash = key.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    if (name == "..")
        return std::nullopt;
    return name;
}

bool has_document_extension(std::string_view key) {
    const std::optional<std::string_view> name = file_name_of(key);
    if (!name)
        return false;
    const std::size_t dot = name->rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view extension = name->substr(dot + 1);
    return std::find(kDocumentExtensions.begin(), kDocumentExtensions.end(), extension) != kDocumentExtensions.end();
}

bool in_binder_directory(std::string_view key, const BinderDirectorySet& binder_directories) {
    if (binder_directories.empty())
        return false;
    // A key of one component lies in the root, the empty directory.
    const std::size_t slash = key.rfind('/');
    return binder_directories.contains(
        normalize_archive_entry_path(slash == std::string_view::npos ? std::string_view() : key.substr(0, slash)));
}

// The fixed rules on keys outside the binder directories.
bool admitted_by_fixed_rules(std::string_view key) {
    for (std::string_view fixed : kFixedDocuments) {
        if (fixed.ends_with('/') ? key.starts_with(fixed) : key == fixed)
            return true;
    }
    if (key.starts_with(kBestiaryEntryPrefix) || key.starts_with("world/lights/"))
        return true;
    if (key.starts_with("biomes/")) {
        const std::string_view rest = key.substr(7);
        return rest.find('/') == std::string_view::npos && rest != "biome.xml" && key.ends_with(".xml");
    }
    if (key.starts_with("locations/"))
        return key.ends_with("initiallocs.xml");
    if (key.starts_with("world/environments/"))
        return !key.starts_with("world/environments/sky/") && !key.starts_with("world/environments/skirt/");
    return false;
}

// The document test on a path already in key form.
bool is_world_definition_document_key(std::string_view key, const BinderDirectorySet& binder_directories) {
    if (!has_document_extension(key) || key == kRopeTestObject)
        return false;
    return in_binder_directory(key, binder_directories) || admitted_by_fixed_rules(key);
}

}  // namespace

tl::expected<BinderDirectorySet, IoError> read_game_context_binder_directories(
    const asset_source::InstallationAssetSource& installation) {
    auto bytes = asset_source::read_installation_source_bytes(installation, kGameContextDocumentPath);
    if (!bytes)
        return tl::unexpected(std::move(bytes.error()));
    return game_context_binder_directories(*bytes);
}

tl::expected<BinderDirectorySet, IoError> game_context_binder_directories(std::span<const std::byte> bytes) {
    const std::string document_path = source_document::normalize_relative_source_path(kGameContextDocumentPath);
    auto document = source_document::parse_source_document(document_path, bytes);
    if (!document)
        return tl::unexpected(IoError{IoErrorKind::InvalidData, document.error().display(), {}});
    BinderDirectorySet directories;
    for (const source_document::OrderedSourceElement& root : document->root.child_elements()) {
        if (!kelvane_fpk::archive::equals_ignore_ascii_case(root.name, "TQBinderRoot"))
            continue;
        for (const source_document::OrderedSourceElement& binder : root.child_elements()) {
            const std::optional<std::string_view> path = lower::find_source_attribute_value(binder, "path");
            if (!path)
                return tl::unexpected(
                    IoError{IoErrorKind::InvalidData, "game context binder directory has no path", {}});
            directories.insert(normalize_archive_entry_path(source_document::normalized_source_path_string(
                source_document::normalize_relative_source_path(*path))));
        }
    }
    return directories;
}

bool is_world_definition_document(std::string_view path, const BinderDirectorySet& binder_directories) {
    return is_world_definition_document_key(source_document::normalized_source_path_string(path), binder_directories);
}

std::optional<std::string_view> next_world_definition_document(std::span<const ArchiveKey>::iterator& entry,
                                                               std::span<const ArchiveKey>::iterator end,
                                                               const BinderDirectorySet& binder_directories) {
    while (entry != end) {
        const ArchiveKey& candidate = *entry++;
        if (is_world_definition_document_key(candidate.text(), binder_directories))
            return std::string_view(candidate.text());
    }
    return std::nullopt;
}

bool is_bestiary_entry_document_path(std::string_view path) {
    return source_document::normalized_source_path_string(path).starts_with(kBestiaryEntryPrefix);
}

bool keep_world_definition_document(std::optional<std::string_view> chosen_bestiary_entry, std::string_view path) {
    if (path.empty() || !is_bestiary_entry_document_path(path))
        return true;
    return chosen_bestiary_entry &&
           normalize_archive_entry_path(*chosen_bestiary_entry) == normalize_archive_entry_path(path);
}

std::vector<std::string> build_world_definition_document_list(std::span<const ArchiveKey> listing,
                                                              const BinderDirectorySet& binder_directories) {
    std::vector<std::string> documents;
    auto entry = listing.begin();
    while (const std::optional<std::string_view> document =
               next_world_definition_document(entry, listing.end(), binder_directories))
        documents.emplace_back(*document);

    std::optional<std::string> chosen_bestiary_entry;
    std::optional<std::string> chosen_key;
    for (const std::string& document : documents) {
        if (!is_bestiary_entry_document_path(document))
            continue;
        std::string key = source_document::normalized_source_path_string(document);
        if (!chosen_key || key < *chosen_key) {
            chosen_key = std::move(key);
            chosen_bestiary_entry = document;
        }
    }
    std::erase_if(documents, [&](const std::string& document) {
        return !keep_world_definition_document(
            chosen_bestiary_entry ? std::optional<std::string_view>(*chosen_bestiary_entry) : std::nullopt, document);
    });

    // Each document's class is worked out once; the sort keeps listing order within a class.
    std::vector<std::pair<std::uint8_t, std::string>> classed;
    classed.reserve(documents.size());
    for (std::string& document : documents)
        classed.emplace_back(world_definition_document_precedence_class(document), std::move(document));
    std::stable_sort(classed.begin(), classed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    documents.clear();
    for (auto& [precedence, document] : classed)
        documents.push_back(std::move(document));
    return documents;
}

}  // namespace kelvane_game_assets::world_definitions
