# The carried "Comic Neue" face, embedded into engine_text at build time from the installed fonts-comic-neue
# package; the font bytes are never committed.
#
#   kelvane_embed_comic_neue(TARGET engine_text)      (configure time: finds the file, adds the generated source)
#   cmake -DINPUT=<font> -DOUTPUT=<cpp> -P embed_font.cmake   (build time: writes the source)
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE "${OUTPUT}" "// Generated at build time from the installed Comic Neue face; do not edit.
#include <cstdint>
#include <span>

namespace engine {
namespace {
const std::uint8_t kComicNeue[${byte_count}] = {${bytes}};
}  // namespace

std::span<const std::uint8_t> embedded_comic_neue() { return kComicNeue; }

}  // namespace engine
")
  return()
endif()

function(kelvane_embed_comic_neue)
  cmake_parse_arguments(ARG "" "TARGET" "" ${ARGN})
  file(GLOB_RECURSE candidates "/usr/share/fonts/*/ComicNeue-Regular.ttf" "/usr/share/fonts/*/ComicNeue-Regular.otf")
  if(NOT candidates)
    message(FATAL_ERROR "Comic Neue is not installed (package fonts-comic-neue); run scripts/bootstrap")
  endif()
  list(GET candidates 0 font)
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/embedded_comic_neue.cpp")
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${font} -DOUTPUT=${generated} -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS "${font}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding the Comic Neue face into ${ARG_TARGET}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${generated}")
endfunction()
