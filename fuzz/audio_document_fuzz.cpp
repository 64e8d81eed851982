// The sound document reader over arbitrary bytes: the first byte chooses the document's path (which names ambient
// sets and allow lists, decides cue categories and is the base of clip references), the rest is parsed as a source
// document and read into an audio asset, clips resolved in a small installation of loose sound files.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/asset_source/archive_asset_source_registration.hpp"
#include "game-assets/audio/audio_document_asset_loader.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kelvane_game_assets;

constexpr std::array<std::string_view, 6> kDocumentPaths = {
    "world/sound/animals.xml", "ui/sound/menu.xml",
    "world/ambients/rain.xml", "world/ambientallowed/jungle/list.xml",
    "config/soundstages.xml",  "entities/sound/lion.xml"};

void write_file(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The installation, made once per process and removed when it ends: an empty archive and loose clips.
class FuzzInstallation {
public:
    FuzzInstallation()
        : folder_(fs::temp_directory_path() / ("kelvane-audio-document-fuzz-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        // The end-of-central-directory record alone: a valid archive without entries.
        write_file(folder_ / "x300_000.fpk", std::string_view("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22));
        for (const char* clip : {"world/sound/roar.wav", "world/sound/Water/Splash.ogg", "ui/sound/click.mp3",
                                 "world/ambients/rain_loop.wav"})
            write_file(folder_ / clip, "RIFF");
        const std::vector<fs::path> archives = {folder_ / "x300_000.fpk"};
        auto registration = asset_source::register_archive_asset_source(archives);
        if (registration)
            source_.emplace(std::move(registration->source));
    }
    ~FuzzInstallation() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const asset_source::InstallationAssetSource* source() const { return source_ ? &*source_ : nullptr; }

private:
    fs::path folder_;
    std::optional<asset_source::InstallationAssetSource> source_;
};

const asset_source::InstallationAssetSource* installation_source() {
    static const FuzzInstallation made;
    return made.source();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const asset_source::InstallationAssetSource* source = installation_source();
    if (size == 0 || source == nullptr)
        return 0;
    const std::string_view path = kDocumentPaths[data[0] % kDocumentPaths.size()];
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    auto document = source_document::parse_source_document(path, bytes);
    if (!document)
        return 0;
    (void)audio::read_audio_document(*document, *source);
    return 0;
}
