# The install test, run with cmake -P: installs the build in BUILD_DIR into a fresh prefix
# under WORK_DIR, checks what was installed, then builds the example program of PROJECT_DIR
# against the installed package (find_package(piclib)) together with one source file per
# installed header, and runs the program on a small drawing.
# Inputs: BUILD_DIR, PROJECT_DIR, WORK_DIR, GENERATOR, CXX_COMPILER, CXX_FLAGS, VERSION, and the
# install directories BINDIR, LIBDIR, INCLUDEDIR, MANDIR.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(file ${BINDIR}/drawcmp ${BINDIR}/picdump ${BINDIR}/picdiff
             ${LIBDIR}/libpiclib.a ${LIBDIR}/liberrtrap.a ${LIBDIR}/libplatform.a
             ${INCLUDEDIR}/piclib/drawing_loader.h ${INCLUDEDIR}/errtrap/trap.h
             ${INCLUDEDIR}/platform/files.h
             ${LIBDIR}/cmake/piclib/piclibConfig.cmake
             ${LIBDIR}/cmake/piclib/piclibConfigVersion.cmake
             ${LIBDIR}/cmake/piclib/piclibTargets.cmake
             ${MANDIR}/man1/drawcmp.1 ${MANDIR}/man1/picdump.1
             ${MANDIR}/man1/picdiff.1)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(file ${INCLUDEDIR}/piclib/library_state.h ${INCLUDEDIR}/platform/faults.h)
  if(EXISTS ${prefix}/${file})
    message(FATAL_ERROR "installed, but internal: ${file}")
  endif()
endforeach()

run("installed picdump --version" ${prefix}/${BINDIR}/picdump --version)
if(NOT run_output STREQUAL "picdump ${VERSION}\n")
  message(FATAL_ERROR "installed picdump --version says: ${run_output}")
endif()
run("installed picdiff --version" ${prefix}/${BINDIR}/picdiff --version)
if(NOT run_output STREQUAL "picdiff ${VERSION}\n")
  message(FATAL_ERROR "installed picdiff --version says: ${run_output}")
endif()

# The consumer: the example project, and a library of one source file per installed header.
set(consumer ${WORK_DIR}/consumer)
file(GLOB_RECURSE headers RELATIVE ${prefix}/${INCLUDEDIR} ${prefix}/${INCLUDEDIR}/*.h)
set(header_sources "")
foreach(header IN LISTS headers)
  string(MAKE_C_IDENTIFIER ${header} stem)
  file(WRITE ${consumer}/headers/${stem}.cc "#include \"${header}\"\n#include \"${header}\"\n")
  list(APPEND header_sources headers/${stem}.cc)
endforeach()
file(WRITE ${consumer}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(piclib_consumer LANGUAGES CXX)
find_package(piclib ${VERSION} REQUIRED)
add_subdirectory(${PROJECT_DIR} example)
add_library(installed_headers OBJECT ${header_sources})
target_compile_options(installed_headers PRIVATE -Wall -Wextra -Wpedantic -Werror)
target_link_libraries(installed_headers PRIVATE piclib::piclib)
# Warnings in the headers count: include them as ordinary, not system, headers.
set_target_properties(installed_headers PROPERTIES NO_SYSTEM_FROM_IMPORTED ON)
")
run("configuring the consumer" ${CMAKE_COMMAND} -S ${consumer} -B ${consumer}/build -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=Debug
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}"
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
file(STRINGS ${consumer}/build/CMakeCache.txt found REGEX "^piclib_DIR:")
if(NOT found STREQUAL "piclib_DIR:PATH=${prefix}/${LIBDIR}/cmake/piclib")
  message(FATAL_ERROR "the package was not taken from the prefix: ${found}")
endif()
run("building the consumer" ${CMAKE_COMMAND} --build ${consumer}/build)

# A drawing of two elements: a text at (10, 20) and a line; printf writes its bytes.
set(run_dir ${WORK_DIR}/run)
file(MAKE_DIRECTORY ${run_dir})
execute_process(COMMAND printf
  "\\002\\000\\000\\000\\000\\000\\000\\000B\\0002\\000\\000\\000\\000\\000\
\\012\\000\\024\\000\\004\\000\\000\\000AB      \
\\001\\000\\002\\000\\001\\000\\003\\000\\004\\000\\000\\000\\000\\000\\000\\000"
  OUTPUT_FILE ${run_dir}/PART7.PIC RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "printf could not write the drawing")
endif()
run("list_drawing" ${CMAKE_COMMAND} -E chdir ${run_dir} ${consumer}/build/example/list_drawing part7)
set(expected "part7: 2 elements, sheet B\n  1  kind   4 at (10, 20)  AB\n  2  kind   1 at (1, 2)  \n")
if(NOT run_output STREQUAL expected)
  message(FATAL_ERROR "list_drawing printed:\n${run_output}\nexpected:\n${expected}")
endif()
# The reader's example: the same drawing found by its name, and a missing one reported.
execute_process(COMMAND ${CMAKE_COMMAND} -E chdir ${run_dir}
    ${consumer}/build/example/read_drawing part7 missing
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "PART7.PIC: 2 elements, sheet B\n  1  kind   4 at (10, 20)  AB\n  2  kind   1 at (1, 2)  \n")
set(expected_err "read_drawing: missing.pic: File not found (error 53)\n")
if(NOT status EQUAL 1 OR NOT out STREQUAL expected OR NOT err STREQUAL expected_err)
  message(FATAL_ERROR "read_drawing (${status}) printed:\n${out}\n${err}\nexpected:\n${expected}${expected_err}")
endif()
if(EXISTS ${run_dir}/missing.pic)
  message(FATAL_ERROR "read_drawing created missing.pic")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
