# Runs the loop of README's "Scripting drawcmp" (SCRIPT, which README must show word for word)
# with DRAWCMP on a file of pairs: pairs that differ, that are the same, that differ in more
# than ten elements, that name a missing drawing or a drawing with its .pic, and one whose
# run fails at a prompt, followed by another pair (the loop's input is not taken by the
# prompt). Run with cmake -P; WORK_DIR is made afresh, EXAMPLES_DIR holds OLD.pic and NEW.pic.
file(READ ${README} readme)
file(READ ${SCRIPT} loop)
string(FIND "${readme}" "${loop}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not show ${SCRIPT} as it is")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${EXAMPLES_DIR}/OLD.pic ${EXAMPLES_DIR}/NEW.pic DESTINATION ${WORK_DIR})
# Drawings written with printf: a header (element count, sheet A, version 3) and lines.
function(write_drawing name count element repeat)
  string(REPEAT "${element}" ${repeat} elements)
  set(header "${count}\\000\\000\\000\\000\\000\\000A\\0003\\000\\000\\000\\000\\000")
  execute_process(COMMAND printf "${header}${elements}"
    OUTPUT_FILE ${WORK_DIR}/${name}.pic RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "printf could not write ${name}.pic")
  endif()
endfunction()
set(rest "\\000\\002\\000\\001\\000\\003\\000\\004\\000\\000\\000\\000\\000\\000\\000")
write_drawing(BIG1 "\\014\\000" "\\001${rest}" 12)
write_drawing(BIG2 "\\014\\000" "\\011${rest}" 12)
# 600 elements: more than a table holds, refused with the fatal-error report.
write_drawing(HUGE "\\130\\002" "" 0)
file(WRITE ${WORK_DIR}/pairs
  "OLD NEW\nOLD OLD\nBIG1 BIG2\nOLD NOSUCH\nold.pic NEW\nHUGE OLD\nNEW OLD\n")

get_filename_component(drawcmp_dir ${DRAWCMP} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${drawcmp_dir}:$ENV{PATH}" bash ${SCRIPT}
  WORKING_DIRECTORY ${WORK_DIR} INPUT_FILE /dev/null
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the loop failed (${status}):\n${out}\n${err}")
endif()
set(expected "OLD NEW: Found 3 errors
OLD OLD: Found 0 errors
BIG1 BIG2: more than 10 elements differ
NEW OLD: Found 3 errors
")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the loop printed:\n${out}\nexpected:\n${expected}\n(errors:\n${err})")
endif()
foreach(line "OLD NOSUCH: a drawing is missing" "old.pic NEW: a drawing is missing"
             "HUGE OLD: drawcmp failed:\n****** Sorry, a fatal error has occurred ******")
  string(FIND "${err}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the loop's errors lack \"${line}\":\n${err}")
  endif()
endforeach()
if(EXISTS ${WORK_DIR}/NOSUCH.pic)
  message(FATAL_ERROR "the loop let drawcmp create NOSUCH.pic")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
