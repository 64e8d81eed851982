// Readers of NIF block records. Each reads its fields in file order through the labelled primitives and returns the
// record with the cursor just past it, or the first failure; lists grow as entries are read, so a count taken from
// the file never sizes an allocation. The dispatch routes a block type name to its kind's reader.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/native_source_reader.hpp"
#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_records.hpp"
#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_source_error.hpp"

namespace kelvane_game_assets::model_source::netimmerse_nif_source {

// Encoded versions the block readers compare with (a.b.c.d from the most significant byte down).
inline constexpr std::uint32_t kNifVersion4_2_0_3 = 0x04020003;
inline constexpr std::uint32_t kNifVersion10_0_1_2 = 0x0A000102;
inline constexpr std::uint32_t kNifVersion10_0_1_3 = 0x0A000103;
inline constexpr std::uint32_t kNifVersion10_0_1_4 = 0x0A000104;
inline constexpr std::uint32_t kNifVersion10_1_0_0 = 0x0A010000;
inline constexpr std::uint32_t kNifVersion10_2_0_0 = 0x0A020000;

// Nested unions of bounding volumes deeper than this fail instead of recursing on.
inline constexpr std::uint32_t kNifBoundingVolumeMaxDepth = 64;

// Entries that take no bytes of the file (the per-vertex lists of a skin partition with no weights per vertex) are
// counted against this allowance, shared by every block of one file, so a few bytes cannot make millions of lists.
struct NifEmptyEntryAllowance {
    std::uint64_t remaining = 0;
    static NifEmptyEntryAllowance for_file(std::uint64_t file_size);
};

NativeSourceRead<std::vector<std::uint16_t>> read_nif_u16_list(NativeSourceReader& reader, std::uint64_t count,
                                                               std::string_view label);
NativeSourceRead<std::vector<std::uint32_t>> read_nif_u32_list(NativeSourceReader& reader, std::uint64_t count,
                                                               std::string_view label);
NativeSourceRead<std::vector<NifTriangle>> read_nif_triangle_list(NativeSourceReader& reader, std::uint16_t count,
                                                                  std::string_view label);
// Three floats then one, all under the label: a bound's centre and radius or a plane's normal and constant.
NativeSourceRead<NetImmerseNiBound> read_nif_vec3_and_float(NativeSourceReader& reader, std::string_view label);
NativeSourceRead<NetImmerseNiTransform> read_nif_transform(NativeSourceReader& reader, std::string_view label);
// `count` float keys laid out for the interpolation code, every value under the label.
NativeSourceRead<std::vector<NetImmerseFloatKey>> read_nif_float_keys(NativeSourceReader& reader, std::uint64_t count,
                                                                      std::uint32_t interpolation,
                                                                      std::string_view label);
NativeSourceRead<NetImmerseFloatKeyGroup> read_nif_float_key_group(NativeSourceReader& reader, std::string_view label);
NativeSourceRead<NetImmerseBoundingVolume> read_nif_bounding_volume(NativeSourceReader& reader);

// Matches the type name exactly against the supported kinds and reads that kind's record from the cursor (the first
// byte after the block's prelude). An unknown name reads nothing and fails with UnsupportedBlockType.
tl::expected<NetImmerseBlockKind, NetImmerseSourceError> read_nif_block_kind(NativeSourceReader& reader,
                                                                             std::uint32_t version,
                                                                             std::string_view type_name);
// As above, charging entries that take no bytes to the file's shared allowance.
tl::expected<NetImmerseBlockKind, NetImmerseSourceError> read_nif_block_kind(NativeSourceReader& reader,
                                                                             std::uint32_t version,
                                                                             std::string_view type_name,
                                                                             NifEmptyEntryAllowance& allowance);

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
