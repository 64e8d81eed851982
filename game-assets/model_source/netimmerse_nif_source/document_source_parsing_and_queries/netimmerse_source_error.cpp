#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_source_error.hpp"

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::netimmerse_nif_source {

NetImmerseSourceError NetImmerseSourceError::unsupported_block_type(std::string source_path,
                                                                    std::string block_type_name) {
    return {Kind::UnsupportedBlockType, std::move(source_path), std::move(block_type_name), {}};
}

NetImmerseSourceError NetImmerseSourceError::invalid_data(std::string source_path, std::string detail) {
    return {Kind::InvalidData, std::move(source_path), {}, std::move(detail)};
}

NetImmerseSourceError NetImmerseSourceError::invalid_utf8(std::string source_path, std::string detail) {
    return {Kind::InvalidUtf8, std::move(source_path), {}, std::move(detail)};
}

NetImmerseSourceError NetImmerseSourceError::from_read_error(NativeSourceReadError error) {
    return error.kind == NativeSourceReadError::Kind::InvalidUtf8
               ? invalid_utf8(std::move(error.source_path), std::move(error.detail))
               : invalid_data(std::move(error.source_path), std::move(error.detail));
}

std::string NetImmerseSourceError::display() const {
    switch (kind) {
        case Kind::UnsupportedBlockType:
            return fmt::format("{}: unsupported NIF block type {}", source_path, block_type_name);
        case Kind::InvalidUtf8:
            return fmt::format("{}: invalid UTF-8: {}", source_path, detail);
        case Kind::InvalidData:
            break;
    }
    return fmt::format("{}: invalid NIF data: {}", source_path, detail);
}

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
