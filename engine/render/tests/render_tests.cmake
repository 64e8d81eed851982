# How the renderer's tests run: on whatever Vulkan device is present (lavapipe in CI) with the validation layer on,
# spirv-val over the generated shader modules, Xvfb for the window test, and a LeakSanitizer suppression file for
# leaks inside the Vulkan drivers and layers (never our own code).
find_program(SPIRV_VAL spirv-val REQUIRED)
target_compile_definitions(
  engine_render_tests
  PRIVATE KELVANE_RENDER_SPIRV_DIR="${CMAKE_CURRENT_BINARY_DIR}/render/shaders" KELVANE_SPIRV_VAL="${SPIRV_VAL}")
set_tests_properties(
  engine_render_tests
  PROPERTIES ENVIRONMENT
             "KELVANE_VULKAN_VALIDATION=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/gpu/lsan.supp:print_suppressions=0"
             TIMEOUT 600)
