# Our GLSL shaders, compiled to SPIR-V with glslangValidator at build time and embedded into a library as word
# arrays behind `std::span<const std::uint32_t> engine::<FUNCTION>(std::string_view name)` (and
# `engine::<FUNCTION>_names()`). The .spv files stay in the build tree so that a test can validate them with
# spirv-val; no SPIR-V is committed.
#
#   kelvane_embed_shaders(TARGET engine_render FUNCTION embedded_spirv OUTPUT_DIR dir SOURCES a.vert a.frag)
#   cmake -DOUTPUT=<cpp> -DFUNCTION=<name> "-DMODULES=<spv;...>" -P EmbedShaders.cmake   (build time: the source)
if(CMAKE_SCRIPT_MODE_FILE)
  set(body "")
  set(table "")
  set(index 0)
  foreach(module ${MODULES})
    get_filename_component(file_name "${module}" NAME)
    string(REGEX REPLACE "\\.spv$" "" name "${file_name}")
    file(READ "${module}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])"
                         "0x\\4\\3\\2\\1u," words "${hex}")
    string(APPEND body "const std::uint32_t module_${index}[] = {${words}};\n")
    string(APPEND table "    {\"${name}\", module_${index}, sizeof(module_${index}) / 4},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUTPUT}" "// Generated at build time from SPIR-V modules; do not edit.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {
namespace {
${body}
struct Entry {
    std::string_view name;
    const std::uint32_t* words;
    std::size_t count;
};
const Entry entries[] = {
${table}};
}  // namespace

std::span<const std::uint32_t> ${FUNCTION}(std::string_view name) {
    for (const Entry& e : entries)
        if (e.name == name) return {e.words, e.count};
    return {};
}

std::vector<std::string_view> ${FUNCTION}_names() {
    std::vector<std::string_view> out;
    for (const Entry& e : entries) out.push_back(e.name);
    return out;
}

}  // namespace engine
")
  return()
endif()

find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
set(KELVANE_EMBED_SHADERS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(kelvane_embed_shaders)
  cmake_parse_arguments(ARG "" "TARGET;FUNCTION;OUTPUT_DIR" "SOURCES" ${ARGN})
  file(MAKE_DIRECTORY "${ARG_OUTPUT_DIR}")
  set(modules "")
  foreach(source ${ARG_SOURCES})
    get_filename_component(name "${source}" NAME)
    set(module "${ARG_OUTPUT_DIR}/${name}.spv")
    add_custom_command(
      OUTPUT "${module}"
      COMMAND "${GLSLANG_VALIDATOR}" -V --target-env vulkan1.3 -o "${module}" "${source}"
      DEPENDS "${source}"
      COMMENT "Compiling shader ${name}"
      VERBATIM)
    list(APPEND modules "${module}")
  endforeach()
  set(generated "${ARG_OUTPUT_DIR}/${ARG_FUNCTION}.cpp")
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${generated}" "-DFUNCTION=${ARG_FUNCTION}" "-DMODULES=${modules}" -P
            "${KELVANE_EMBED_SHADERS_SCRIPT}"
    DEPENDS ${modules} "${KELVANE_EMBED_SHADERS_SCRIPT}"
    COMMENT "Embedding SPIR-V modules behind ${ARG_FUNCTION}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${generated}")
endfunction()
