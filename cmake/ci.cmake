# Tests of the CI scripts in .ci/.
if(DRAWCMP_TESTS)
  # The step that reruns the tests that need file permissions enforced works from a clone
  # that the user nobody cannot reach.
  add_test(NAME ci_unprivileged_step
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=${PROJECT_SOURCE_DIR}/.ci/unprivileged
      -DPLATFORM_TESTS=$<TARGET_FILE:platform_tests>
      -DPICLIB_TESTS=$<TARGET_FILE:piclib_tests>
      -DTOOL_TESTS=$<TARGET_FILE:tool_tests>
      -DDRAWCMP=$<TARGET_FILE:drawcmp>
      -DPICDUMP=$<TARGET_FILE:picdump>
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/ci_unprivileged_test
      -P ${PROJECT_SOURCE_DIR}/cmake/ci_unprivileged_test.cmake)
  set_tests_properties(ci_unprivileged_step PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: "
    TIMEOUT 300)
endif()
