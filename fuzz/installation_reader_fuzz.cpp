// The installation reader over a hostile archive: the bytes become an archive file mounted twice beside a few loose
// files (mixed letter case, an ambiguous pair, a link leading out), and the reader the engine would use tests, lists
// and reads what the archive's folders hold, reads every path three times (the third comes from the memory cache)
// and again after the upper archive is switched off and on. Paths cut from the input's tail are asked for as well.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_source.hpp"
#include "game-assets/asset_source/archive_asset_source_registration.hpp"
#include "game-assets/asset_source/archive_set_reload.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kelvane_game_assets::asset_source;

// Bounds of one input's work, so that a folder tree of many thousands of entries stays quick.
constexpr std::size_t kMaxPaths = 96;
constexpr std::size_t kMaxTailPaths = 4;
constexpr std::size_t kTailBytes = 96;

void write_file(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The installation folder, made once per process and removed when it ends: loose files and a link to a folder
// outside it.
class FuzzInstallation {
public:
    FuzzInstallation()
        : base_(fs::temp_directory_path() / ("kelvane-installation-reader-fuzz-" + std::to_string(::getpid()))) {
        fs::remove_all(base_);
        const fs::path inside = folder();
        write_file(inside / "Loose" / "Notes.xml", "<notes/>");
        write_file(inside / "Dup" / "Zoo.xml", "one");
        write_file(inside / "Dup" / "ZOO.xml", "two");
        write_file(inside / "ui" / "arrow.cur", "loose cursor");
        write_file(base_ / "outside" / "secret.xml", "outside");
        std::error_code ignored;
        fs::create_directory_symlink(base_ / "outside", inside / "escape", ignored);
    }
    ~FuzzInstallation() {
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }
    fs::path folder() const { return base_ / "installation"; }

private:
    fs::path base_;
};

const fs::path& installation() {
    static const FuzzInstallation made;
    static const fs::path folder = made.folder();
    return folder;
}

// Paths cut from the last bytes of the input at NUL and newline bytes.
std::vector<std::string> tail_paths(std::string_view input) {
    const std::string_view tail = input.substr(input.size() > kTailBytes ? input.size() - kTailBytes : 0);
    std::vector<std::string> paths;
    std::size_t begin = 0;
    while (begin <= tail.size() && paths.size() < kMaxTailPaths) {
        std::size_t end = tail.find_first_of(std::string_view("\0\n", 2), begin);
        if (end == std::string_view::npos)
            end = tail.size();
        paths.emplace_back(tail.substr(begin, end - begin));
        begin = end + 1;
    }
    return paths;
}

// The archive's folder tree as the reader lists it, breadth first from the root, and the asked-for forms of images.
std::vector<std::string> listed_paths(const engine::AssetReader& reader) {
    std::vector<std::string> paths = {""};
    for (std::size_t next = 0; next < paths.size() && paths.size() < kMaxPaths; ++next) {
        auto children = reader.read_directory(paths[next]);
        if (!children)
            continue;
        for (std::string& child : *children) {
            if (paths.size() >= kMaxPaths)
                break;
            if (auto alias = asset_image_alias_for_archive_path(child); alias && paths.size() + 1 < kMaxPaths)
                paths.push_back(std::move(*alias));
            paths.push_back(std::move(child));
        }
    }
    return paths;
}

void read_all(const engine::AssetReader& reader, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        (void)reader.is_directory(path);
        (void)reader.read_meta(path);
        for (int i = 0; i < 3; ++i) {
            if (auto stream = reader.read(path))
                (void)(*stream)->read_to_end();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path archive = installation() / "data.fpk";
    write_file(archive, input);
    const std::vector<fs::path> archives = {archive, archive};
    auto registration = register_archive_asset_source(archives);
    if (!registration)
        return 0;
    const std::unique_ptr<engine::AssetReader> reader = registration->builder.reader();

    std::vector<std::string> paths = listed_paths(*reader);
    for (std::string& path : tail_paths(input))
        paths.push_back(std::move(path));
    for (const char* path : {"loose/notes.xml", "dup/zoo.xml", "ui/arrow.fpcur", "escape/secret.xml", "../x.xml"})
        paths.emplace_back(path);
    read_all(*reader, paths);

    (void)set_installation_archive_enabled(registration->source, 1, false);
    read_all(*reader, paths);
    (void)set_installation_archive_enabled(registration->source, 1, true);
    read_all(*reader, paths);
    return 0;
}
