// Lookups that turn a reference written in a classic document into the archive entry that supplies it. Classic
// documents refer to files loosely (relative to the referring document or to the root, by bare file name, in any
// letter case, with either separator, often with another extension or none); each lookup tries a fixed sequence
// of candidates and returns the stored entry path of the first that has a winner. None fails: absence is an empty
// result. Every lookup may be called from any thread, in parallel with reads and with each other.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace kelvane_fpk::archive {

class ArchiveSet;

inline constexpr std::array<std::string_view, 16> SOURCE_DOCUMENT_EXTENSIONS = {
    "xml", "dl", "maxml", "fa2", "tsk", "beh", "trk", "old", "tqm", "dat", "dds", "jpg", "jpeg", "png", "bmp", "tga"};
inline constexpr std::array<std::string_view, 15> ASSET_SOURCE_EXTENSIONS = {
    "bmp", "cur", "dds", "jpg", "jpeg", "png", "tga", "nif", "tqb", "wav", "mp3", "ogg", "xml", "fa2", "old"};
inline constexpr std::array<std::string_view, 3> SOUND_SOURCE_EXTENSIONS = {"wav", "mp3", "ogg"};
inline constexpr std::array<std::string_view, 3> EFFECT_SOURCE_EXTENSIONS = {"fx", "fxh", "h"};
inline constexpr std::array<std::string_view, 3> LUA_SCRIPT_EXTENSIONS = {"lua", "bin", "luac"};
inline constexpr std::array<std::string_view, 6> TEXTURE_IMAGE_EXTENSIONS = {"dds", "tga", "jpg", "bmp", "png", "jpeg"};
inline constexpr std::array<std::string_view, 2> MODEL_EXTENSIONS_NIF_FIRST = {"nif", "tqb"};
inline constexpr std::array<std::string_view, 2> MODEL_EXTENSIONS_TQB_FIRST = {"tqb", "nif"};

// Whether the path's key (not trimmed) has a winner, a bare file name reaching the file-name index.
bool archive_entry_exists(const ArchiveSet& set, std::string_view path);

// The general lookup. The reference (white space trimmed) is tried as written from the root, then in the
// referrer's folder, then by its file name alone; when it has no extension, then with each extension of the list
// appended, in the referrer's folder first. A reference whose extension is not in the list finds nothing.
std::optional<std::filesystem::path> find_archive_source_with_extensions(const ArchiveSet& set,
                                                                         std::string_view referrer,
                                                                         std::string_view reference,
                                                                         std::span<const std::string_view> extensions);

// Lua scripts and the modules they include: as written with the Lua extensions, then without the reference's own
// extension, trying "lua", "bin" and "luac".
std::optional<std::filesystem::path> find_lua_script_source(const ArchiveSet& set, std::string_view referrer,
                                                            std::string_view reference);

// Models, whose "nif" and "tqb" forms stand in for each other; `prefer_tqb` makes the "tqb" form win.
std::optional<std::filesystem::path> find_with_model_extension(const ArchiveSet& set, std::string_view referrer,
                                                               std::string_view reference, bool prefer_tqb);

// Textures: the reference, then the reference in the referrer's folder, then its file name in every folder from
// the referrer's up to the root and in each one's "shared" folder, each bare and, without an extension, with the
// texture extensions; finally the general lookup with the texture extensions.
std::optional<std::filesystem::path> find_texture_source(const ArchiveSet& set, std::string_view referrer,
                                                         std::string_view reference);

}  // namespace kelvane_fpk::archive
