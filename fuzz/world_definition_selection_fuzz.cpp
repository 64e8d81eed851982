// World-definition document selection over arbitrary bytes: the text up to the first NUL byte is read as the game
// context, whose binder directories then select documents from the remaining NUL-separated archive paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game-assets/world_definitions/world_definition_documents_and_binder_directories.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace world_definitions = kelvane_game_assets::world_definitions;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const auto context = std::as_bytes(std::span(input.data(), split));

    world_definitions::BinderDirectorySet binders;
    if (auto read = world_definitions::game_context_binder_directories(context))
        binders = std::move(*read);

    std::vector<kelvane_fpk::archive::ArchiveKey> listing;
    std::string_view rest = input.substr(split);
    while (!rest.empty()) {
        rest.remove_prefix(1);
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        listing.push_back(kelvane_fpk::archive::normalize_archive_entry_path(rest.substr(0, end)));
        rest.remove_prefix(end);
    }
    const std::vector<std::string> documents =
        world_definitions::build_world_definition_document_list(listing, binders);
    for (const std::string& document : documents) {
        if (!world_definitions::is_world_definition_document(document, binders) &&
            !world_definitions::is_bestiary_entry_document_path(document))
            __builtin_trap();
    }
    return 0;
}
