#include "fpk/archive/archive_lookup.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fpk/archive/archive_overlay.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/archive/archive_set.hpp"
#include "fpk/text/unicode_text.hpp"

namespace kelvane_fpk::archive {

namespace {

bool contains_extension(std::span<const std::string_view> list, std::string_view extension) {
    return std::any_of(list.begin(), list.end(),
                       [&](std::string_view candidate) { return equals_ignore_ascii_case(candidate, extension); });
}

// The reference text up to the end of its file name's stem: the reference without its extension (and without
// anything after its file name). A reference without a file name stays as it is.
std::string_view stem_part(std::string_view reference) {
    const auto name = archive_path_file_name(reference);
    if (!name)
        return reference;
    const std::size_t name_start = static_cast<std::size_t>(name->data() - reference.data());
    const auto extension = file_name_extension(*name);
    const std::size_t stem_length = extension ? name->size() - extension->size() - 1 : name->size();
    return reference.substr(0, name_start + stem_length);
}

bool reference_has_extension(std::string_view reference) {
    const auto name = archive_path_file_name(reference);
    return name && file_name_extension(*name).has_value();
}

// The reference with its extension replaced by `extension`, or with one added; unchanged without a file name.
std::string with_extension(std::string_view reference, std::string_view extension) {
    if (!archive_path_file_name(reference))
        return std::string(reference);
    std::string result(stem_part(reference));
    result.push_back('.');
    result.append(extension);
    return result;
}

}  // namespace

bool archive_entry_exists(const ArchiveSet& set, std::string_view path) {
    const ArchiveLookupKey key(path);
    return set.read_overlay(
        [&](const ArchiveOverlayState& overlay) { return overlay.find_archive_winner(key.view()) != nullptr; });
}

std::optional<std::filesystem::path> find_archive_source_with_extensions(const ArchiveSet& set,
                                                                         std::string_view referrer,
                                                                         std::string_view reference,
                                                                         std::span<const std::string_view> extensions) {
    const ArchiveKey r = normalize_archive_entry_path(text::trim_white_space(reference));
    if (r.empty())
        return std::nullopt;
    const auto extension = r.extension();
    if (extension && !contains_extension(extensions, *extension))
        return std::nullopt;
    const ArchiveKey folder = normalize_archive_entry_path(referrer).folder();
    const ArchiveKey in_folder = folder.join(r);
    const auto file_name = r.file_name_key();

    return set.read_overlay([&](const ArchiveOverlayState& overlay) -> std::optional<std::filesystem::path> {
        if (const ArchiveEntry* entry = overlay.find_archive_winner(r))
            return std::filesystem::path(entry->entry_path);
        if (const ArchiveEntry* entry = overlay.find_archive_winner(in_folder))
            return std::filesystem::path(entry->entry_path);
        if (file_name) {
            if (const ArchiveEntry* entry = overlay.find_archive_winner(*file_name))
                return std::filesystem::path(entry->entry_path);
        }
        if (extension)
            return std::nullopt;
        for (const std::string_view candidate : extensions) {
            if (const ArchiveEntry* entry = overlay.find_archive_winner(in_folder.with_appended_extension(candidate))) {
                return std::filesystem::path(entry->entry_path);
            }
            if (const ArchiveEntry* entry = overlay.find_archive_winner(r.with_appended_extension(candidate))) {
                return std::filesystem::path(entry->entry_path);
            }
        }
        return std::nullopt;
    });
}

std::optional<std::filesystem::path> find_lua_script_source(const ArchiveSet& set, std::string_view referrer,
                                                            std::string_view reference) {
    if (auto found = find_archive_source_with_extensions(set, referrer, reference, LUA_SCRIPT_EXTENSIONS))
        return found;
    const std::string_view trimmed = text::trim_white_space(reference);
    if (!reference_has_extension(trimmed))
        return std::nullopt;
    return find_archive_source_with_extensions(set, referrer, stem_part(trimmed), LUA_SCRIPT_EXTENSIONS);
}

std::optional<std::filesystem::path> find_with_model_extension(const ArchiveSet& set, std::string_view referrer,
                                                               std::string_view reference, bool prefer_tqb) {
    const std::span<const std::string_view> list =
        prefer_tqb ? std::span<const std::string_view>(MODEL_EXTENSIONS_TQB_FIRST) : MODEL_EXTENSIONS_NIF_FIRST;
    const std::string_view trimmed = text::trim_white_space(reference);
    if (prefer_tqb) {
        if (auto found = find_archive_source_with_extensions(set, referrer, with_extension(trimmed, "tqb"), list)) {
            return found;
        }
    }
    if (auto found = find_archive_source_with_extensions(set, referrer, reference, list))
        return found;
    if (!reference_has_extension(trimmed))
        return std::nullopt;
    return find_archive_source_with_extensions(set, referrer, stem_part(trimmed), list);
}

std::optional<std::filesystem::path> find_texture_source(const ArchiveSet& set, std::string_view referrer,
                                                         std::string_view reference) {
    const ArchiveKey r = normalize_archive_entry_path(text::trim_white_space(reference));
    const auto name = r.file_name_key();
    if (!name)
        return std::nullopt;
    const auto extension = name->extension();
    if (extension && !contains_extension(TEXTURE_IMAGE_EXTENSIONS, *extension))
        return std::nullopt;
    const ArchiveKey referrer_key = normalize_archive_entry_path(referrer);
    if (referrer_key.empty())
        return std::nullopt;
    const ArchiveKey folder = referrer_key.folder();
    const ArchiveKey shared_name = normalize_archive_entry_path("shared").join(*name);

    auto found = set.read_overlay([&](const ArchiveOverlayState& overlay) -> std::optional<std::filesystem::path> {
        // Exact keys only: the file-name index is left to the general lookup at the end.
        auto try_candidate = [&](const ArchiveKey& candidate) -> const ArchiveEntry* {
            if (const auto* entry = overlay.winners.find(candidate))
                return *entry;
            if (extension)
                return nullptr;
            for (const std::string_view image_extension : TEXTURE_IMAGE_EXTENSIONS) {
                if (const auto* entry = overlay.winners.find(candidate.with_appended_extension(image_extension))) {
                    return *entry;
                }
            }
            return nullptr;
        };
        if (const ArchiveEntry* entry = try_candidate(r))
            return std::filesystem::path(entry->entry_path);
        if (const ArchiveEntry* entry = try_candidate(folder.join(r)))
            return std::filesystem::path(entry->entry_path);
        for (std::optional<ArchiveKey> f = folder; f; f = f->parent()) {
            if (const ArchiveEntry* entry = try_candidate(f->join(*name)))
                return std::filesystem::path(entry->entry_path);
            if (const ArchiveEntry* entry = try_candidate(f->join(shared_name)))
                return std::filesystem::path(entry->entry_path);
        }
        return std::nullopt;
    });
    if (found)
        return found;
    return find_archive_source_with_extensions(set, referrer, reference, TEXTURE_IMAGE_EXTENSIONS);
}

}  // namespace kelvane_fpk::archive
