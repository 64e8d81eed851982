// Sound documents parsed from text for the audio tests.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace audio_test {

inline kelvane_game_assets::source_document::OrderedSourceDocument parse_document(std::string_view path,
                                                                                  std::string_view xml) {
    auto document = kelvane_game_assets::source_document::parse_source_document(
        path, std::as_bytes(std::span<const char>(xml.data(), xml.size())));
    if (!document)
        throw std::runtime_error(document.error().display());
    return std::move(*document);
}

}  // namespace audio_test
