#include "game-assets/source_document/path.hpp"

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_game_assets::source_document {

std::string normalize_relative_source_path(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = path.find_first_of("/\\", pos);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view piece = path.substr(pos, end - pos);
        pos = end + 1;
        if (piece.empty() || piece == ".")
            continue;
        if (piece == "..") {
            const std::size_t slash = out.rfind('/');
            out.resize(slash == std::string::npos ? 0 : slash);
            continue;
        }
        if (!out.empty())
            out.push_back('/');
        out.append(piece);
    }
    return out;
}

std::string normalized_source_path_string(std::string_view path) {
    return kelvane_fpk::archive::normalize_archive_entry_path(path).text();
}

std::string normalized_source_path_string(const OrderedSourceDocument& document) {
    return normalized_source_path_string(document.path);
}

}  // namespace kelvane_game_assets::source_document
