# How the UI's tests run: pixel tests on whatever Vulkan device is present (lavapipe in CI) with the validation
# layer on, and a LeakSanitizer suppression file for process-wide state kept by fontconfig and the Vulkan drivers
# and layers (never our own code).
set_tests_properties(
  engine_ui_tests
  PROPERTIES ENVIRONMENT
             "KELVANE_VULKAN_VALIDATION=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/gpu/lsan.supp:print_suppressions=0"
             TIMEOUT 600)
# The layout conformance table: case files and the rectangles Chromium gave for them.
target_compile_definitions(engine_ui_tests
                           PRIVATE KELVANE_UI_LAYOUT_CASES="${PROJECT_SOURCE_DIR}/engine/ui/tests/layout_conformance")
