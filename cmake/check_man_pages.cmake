# Formats every page in MAN_DIR (the *.1 files) with groff's man macros and all warnings on,
# and fails on any message. Run with cmake -P.
find_program(GROFF groff)
if(NOT GROFF)
  message(STATUS "groff is not installed: the man pages are not checked")
  return()
endif()
file(GLOB pages ${MAN_DIR}/*.1)
if(NOT pages)
  message(FATAL_ERROR "no man pages in ${MAN_DIR}")
endif()
foreach(page IN LISTS pages)
  execute_process(COMMAND ${GROFF} -ww -man -Tutf8 -z ${page}
    RESULT_VARIABLE status ERROR_VARIABLE messages)
  if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
    message(FATAL_ERROR "${page}: groff -ww reports:\n${messages}")
  endif()
endforeach()
