# Tests of the CI scripts in .ci/.
if(DRAWCMP_TESTS)
  # The step that reruns the file-service tests as the user nobody works from a clone that
  # nobody cannot reach.
  add_test(NAME ci_unprivileged_step
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=${PROJECT_SOURCE_DIR}/.ci/unprivileged
      -DTEST_BINARY=$<TARGET_FILE:platform_tests>
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/ci_unprivileged_test
      -P ${PROJECT_SOURCE_DIR}/cmake/ci_unprivileged_test.cmake)
  set_tests_properties(ci_unprivileged_step PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
endif()
