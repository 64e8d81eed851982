# The UI's GLSL shaders, compiled to SPIR-V with glslangValidator at build time and embedded into engine_ui behind
# engine::ui_shader_spirv(name). No SPIR-V is committed.
#
#   kelvane_ui_shaders(TARGET engine_ui SOURCES a.vert a.frag OUTPUT_DIR dir)   (configure time)
#   cmake -DOUTPUT=<cpp> "-DMODULES=<spv;...>" -P ui_shaders.cmake           (build time: the source)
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
  file(WRITE "${OUTPUT}" "// Generated at build time from the UI's SPIR-V modules; do not edit.
#include <cstdint>
#include <span>
#include <string_view>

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

std::span<const std::uint32_t> ui_shader_spirv(std::string_view name) {
    for (const Entry& e : entries)
        if (e.name == name) return {e.words, e.count};
    return {};
}

}  // namespace engine
")
  return()
endif()

find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)

function(kelvane_ui_shaders)
  cmake_parse_arguments(ARG "" "TARGET;OUTPUT_DIR" "SOURCES" ${ARGN})
  file(MAKE_DIRECTORY "${ARG_OUTPUT_DIR}")
  set(modules "")
  foreach(source ${ARG_SOURCES})
    get_filename_component(name "${source}" NAME)
    set(module "${ARG_OUTPUT_DIR}/${name}.spv")
    add_custom_command(
      OUTPUT "${module}"
      COMMAND "${GLSLANG_VALIDATOR}" -V --target-env vulkan1.3 -o "${module}" "${source}"
      DEPENDS "${source}"
      COMMENT "Compiling UI shader ${name}"
      VERBATIM)
    list(APPEND modules "${module}")
  endforeach()
  set(generated "${ARG_OUTPUT_DIR}/ui_shader_spirv.cpp")
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${generated}" "-DMODULES=${modules}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS ${modules} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding the UI's SPIR-V modules"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${generated}")
endfunction()
