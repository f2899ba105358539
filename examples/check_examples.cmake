# Regenerates the example drawings, their report and the picture of their comparison in
# WORK_DIR and compares them byte for byte with the files kept in SOURCE_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${MAKE_EXAMPLES} ${WORK_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_examples failed: ${status}")
endif()
execute_process(COMMAND ${DRAWCMP} OLD NEW WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output INPUT_FILE /dev/null)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "drawcmp OLD NEW: status ${status}, output: ${output}")
endif()
execute_process(COMMAND ${PICDIFF} --format svg OLD NEW WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_FILE ${WORK_DIR}/comparison.svg ERROR_VARIABLE output
  INPUT_FILE /dev/null)
if(NOT status EQUAL 1 OR NOT output STREQUAL "")
  message(FATAL_ERROR "picdiff --format svg OLD NEW: status ${status}, output: ${output}")
endif()
foreach(name OLD.pic NEW.pic ERROR.DOC comparison.svg)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${WORK_DIR}/${name} ${SOURCE_DIR}/${name} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "examples/${name} is out of date: rebuild make_examples and run it in examples/, then drawcmp OLD NEW there on a removed ERROR.DOC; examples/make_picture remakes comparison.svg and its PNG")
  endif()
endforeach()
