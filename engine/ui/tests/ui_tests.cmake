# How the UI's tests run: pixel tests on whatever Vulkan device is present (lavapipe in CI) with the validation
# layer on, and a LeakSanitizer suppression file for process-wide state kept by fontconfig and the Vulkan drivers
# and layers (never our own code).
set_tests_properties(
  engine_ui_tests
  PROPERTIES ENVIRONMENT
             "KELVANE_VULKAN_VALIDATION=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/gpu/lsan.supp:print_suppressions=0"
             TIMEOUT 600)
