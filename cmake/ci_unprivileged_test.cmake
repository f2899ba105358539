# Runs the CI step .ci/unprivileged (SCRIPT) as a clone in a directory of mode 700 would:
# copies of the test binaries PLATFORM_TESTS, PICLIB_TESTS and TOOL_TESTS and of DRAWCMP and
# PICDUMP lie in such a directory under WORK_DIR, which is also the current directory of the
# step. Run with cmake -P. When the step skips, its reason is printed first (the test counts
# as skipped).
file(REMOVE_RECURSE ${WORK_DIR})
set(clone ${WORK_DIR}/clone)
file(MAKE_DIRECTORY ${clone}/build/platform ${clone}/build/piclib ${clone}/build/tool
  ${clone}/build/picdump)
file(CHMOD ${WORK_DIR} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(COPY_FILE ${PLATFORM_TESTS} ${clone}/build/platform/platform_tests)
file(COPY_FILE ${PICLIB_TESTS} ${clone}/build/piclib/piclib_tests)
file(COPY_FILE ${TOOL_TESTS} ${clone}/build/tool/tool_tests)
file(COPY_FILE ${DRAWCMP} ${clone}/build/tool/drawcmp)
file(COPY_FILE ${PICDUMP} ${clone}/build/picdump/picdump)
execute_process(COMMAND bash ${SCRIPT} build WORKING_DIRECTORY ${clone}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK_DIR})
if(out MATCHES "\nskipped: ([^\n]*)")
  message("skipped: ${CMAKE_MATCH_1}")
  return()
endif()
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${status}) in a directory of mode 700")
endif()
