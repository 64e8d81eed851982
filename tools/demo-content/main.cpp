// Writes a small installation of our own making: the three required archives with the few documents the program
// can use so far. It is the default content of scripts/run and of end-to-end tests, and grows with the program.
//
//   demo_content OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "testing/archives/zip_builder.hpp"

namespace {

using kelvane_testing::archives::ZipBuilder;

bool write_archive(const std::filesystem::path& path, const ZipBuilder& archive) {
    std::string bytes = archive.build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The base archive: configuration and localisation the start-up reads first.
ZipBuilder base_archive() {
    ZipBuilder archive;
    archive.add_deflated("config/demo.xml", "<config><zoo name=\"Mirefold\"/></config>\n");
    archive.add_deflated("lang/1033/demo.xml",
                         "<LOC_STRINGS>\n"
                         "  <LOC_STRING _locID=\"demo:title\">Mirefold</LOC_STRING>\n"
                         "</LOC_STRINGS>\n");
    return archive;
}

ZipBuilder entities_archive() {
    ZipBuilder archive;
    archive.add_deflated("entities/demo/readme.xml", "<entities/>\n");
    return archive;
}

ZipBuilder world_archive() {
    ZipBuilder archive;
    archive.add_deflated("world/demo/readme.xml", "<world/>\n");
    return archive;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_content OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "could not create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    const std::pair<const char*, ZipBuilder> archives[] = {
        {"x300_000.fpk", base_archive()}, {"x301_000.fpk", entities_archive()}, {"x302_000.fpk", world_archive()}};
    for (const auto& [name, archive] : archives) {
        if (!write_archive(folder / name, archive)) {
            std::fprintf(stderr, "could not write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    std::printf("wrote the demo content to %s\n", folder.c_str());
    return 0;
}
