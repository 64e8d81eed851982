// The error of the NIF reader: an unsupported block type, text that is not UTF-8, or any other malformed data.
#pragma once

#include <cstdint>
#include <string>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/native_source_reader.hpp"

namespace kelvane_game_assets::model_source::netimmerse_nif_source {

struct NetImmerseSourceError {
    enum class Kind : std::uint8_t { UnsupportedBlockType, InvalidUtf8, InvalidData };
    Kind kind = Kind::InvalidData;
    std::string source_path;
    // The block type name for UnsupportedBlockType, the detail otherwise.
    std::string block_type_name;
    std::string detail;

    static NetImmerseSourceError unsupported_block_type(std::string source_path, std::string block_type_name);
    static NetImmerseSourceError invalid_data(std::string source_path, std::string detail);
    static NetImmerseSourceError invalid_utf8(std::string source_path, std::string detail);
    // A primitive's failure becomes the variant of the same kind with the same texts.
    static NetImmerseSourceError from_read_error(NativeSourceReadError error);

    // "{path}: unsupported NIF block type {name}", "{path}: invalid UTF-8: {detail}" or
    // "{path}: invalid NIF data: {detail}".
    std::string display() const;

    bool operator==(const NetImmerseSourceError&) const = default;
};

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
