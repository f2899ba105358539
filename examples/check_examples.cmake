# Regenerates the example drawings, their report and the picture of their comparison in
# WORK_DIR and compares them byte for byte with the files kept in SOURCE_DIR; the kept PNG
# (rendered from that picture by librsvg, whose pixels vary with its version and the fonts)
# must have the picture's size, and picdiff --format png, where it is available, gives an image
# of that size too.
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

# The size of a PNG image: the IHDR chunk's width and height, big-endian, after the signature.
function(png_size file result)
  file(READ ${file} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    set(${result} "not a PNG image" PARENT_SCOPE)
    return()
  endif()
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  set(${result} "${width}x${height}" PARENT_SCOPE)
endfunction()

file(STRINGS ${WORK_DIR}/comparison.svg svg_line REGEX "^<svg " LIMIT_COUNT 1)
string(REGEX REPLACE ".* width=\"([0-9]+)\" height=\"([0-9]+)\".*" "\\1x\\2" svg_size "${svg_line}")
png_size(${SOURCE_DIR}/comparison.png kept_size)
if(NOT kept_size STREQUAL svg_size)
  message(FATAL_ERROR "examples/comparison.png is ${kept_size}, the picture ${svg_size}: examples/make_picture remakes it")
endif()
execute_process(COMMAND ${PICDIFF} --format png OLD NEW WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_FILE ${WORK_DIR}/comparison.png ERROR_VARIABLE output
  INPUT_FILE /dev/null)
if(status EQUAL 2 AND output MATCHES "--format png is not available")
  message(STATUS "SKIPPED the rendering of comparison.png: ${output}")
elseif(NOT status EQUAL 1 OR NOT output STREQUAL "")
  message(FATAL_ERROR "picdiff --format png OLD NEW: status ${status}, output: ${output}")
else()
  png_size(${WORK_DIR}/comparison.png made_size)
  if(NOT made_size STREQUAL svg_size)
    message(FATAL_ERROR "picdiff --format png gives ${made_size}, the picture is ${svg_size}")
  endif()
endif()
