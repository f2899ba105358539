# The install tests, run with cmake -P. Each installs the build in BUILD_DIR into a fresh
# prefix under WORK_DIR, then, by MODE:
#   tree   checks what was installed and runs the installed picdump;
#   cmake  builds the example programs of PROJECT_DIR against the installed package
#          (find_package(piclib)), together with one source file per installed header, with
#          the compiler COMPILER and the flags FLAGS, and runs each program on a small drawing
#          (compare_drawings on two);
#   pkgconfig  the same, each program compiled in one command with the flags of
#          "PKG_CONFIG --cflags --libs drawcmp-piclib";
#   build-tree  installs nothing: as cmake, with the package of the build tree
#          (piclib_DIR=BUILD_DIR).
# Other inputs: GENERATOR, VERSION, TOOLS (the installed programs, separated by commas), the
# install directories BINDIR, LIBDIR, INCLUDEDIR, MANDIR, DOCDIR, DATAROOTDIR and
# COMPLETIONSDIR, and PYTHON_MODULE, the installed Python module's path (empty where none is
# built) with PYTHON, the interpreter it was built for.
# SKIP_REASON, when set, is printed and nothing is done (the test is registered as skipped
# on that output).

if(SKIP_REASON)
  message("${SKIP_REASON}")
  return()
endif()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
if(NOT MODE STREQUAL "build-tree")
  run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()
string(REPLACE "," ";" TOOLS "${TOOLS}")

if(MODE STREQUAL "tree")
  set(required ${LIBDIR}/libdrawcmp-piclib.a
               ${INCLUDEDIR}/drawcmp/piclib/drawing_loader.h
               ${INCLUDEDIR}/drawcmp/piclib/reader.h ${INCLUDEDIR}/drawcmp/piclib/version.h
               ${INCLUDEDIR}/drawcmp/errtrap/trap.h ${INCLUDEDIR}/drawcmp/platform/files.h
               ${INCLUDEDIR}/drawcmp/engine/compare.h
               ${LIBDIR}/cmake/piclib/piclibConfig.cmake
               ${LIBDIR}/cmake/piclib/piclibConfigVersion.cmake
               ${LIBDIR}/cmake/piclib/piclibTargets.cmake
               ${LIBDIR}/pkgconfig/drawcmp-piclib.pc
               ${DOCDIR}/README.md ${DOCDIR}/copyright ${DOCDIR}/changelog.gz)
  foreach(tool IN LISTS TOOLS)
    list(APPEND required ${BINDIR}/${tool} ${MANDIR}/man1/${tool}.1.gz
      ${COMPLETIONSDIR}/${tool})
  endforeach()
  if(PYTHON_MODULE)
    list(APPEND required ${PYTHON_MODULE})
  endif()
  foreach(file IN LISTS required)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  # Nothing is installed under a name that another package might use too.
  string(REPLACE ";" "|" tool_names "${TOOLS}")
  set(allowed "${BINDIR}/(${tool_names})" "${MANDIR}/man1/(${tool_names})\\.1\\.gz"
              "${INCLUDEDIR}/drawcmp/.+" "${LIBDIR}/libdrawcmp-piclib\\.a"
              "${LIBDIR}/cmake/piclib/.+" "${LIBDIR}/pkgconfig/drawcmp-piclib\\.pc"
              "${DOCDIR}/.+" "${DATAROOTDIR}/lintian/overrides/drawcmp"
              "${COMPLETIONSDIR}/(${tool_names})")
  if(PYTHON_MODULE)
    string(REPLACE "." "\\." python_module "${PYTHON_MODULE}")
    list(APPEND allowed "${python_module}")
  endif()
  string(REPLACE ";" "|" allowed "${allowed}")
  file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
  foreach(file IN LISTS installed)
    if(NOT file MATCHES "^(${allowed})$")
      message(FATAL_ERROR "installed under a name that is not the project's: ${file}")
    endif()
  endforeach()
  foreach(file piclib/library_state.h platform/faults.h engine/align.h engine/element.h)
    if(EXISTS ${prefix}/${INCLUDEDIR}/drawcmp/${file})
      message(FATAL_ERROR "installed, but internal: ${file}")
    endif()
  endforeach()

  # The installed Python module imports, and its directory is where Debian's python3 looks
  # for the modules of the prefix /usr.
  if(PYTHON_MODULE)
    get_filename_component(python_dir ${PYTHON_MODULE} DIRECTORY)
    run("importing the installed module" ${CMAKE_COMMAND} -E env
      PYTHONPATH=${prefix}/${python_dir} ${PYTHON} -c
      "import piclib, sys\nprint(piclib.__version__)\nsys.exit('/usr/${python_dir}' not in sys.path)")
    if(NOT run_output STREQUAL "${VERSION}\n")
      message(FATAL_ERROR "the installed module says: ${run_output}")
    endif()
  endif()

  run("installed picdump --version" ${prefix}/${BINDIR}/picdump --version)
  if(NOT run_output STREQUAL "picdump ${VERSION}\n")
    message(FATAL_ERROR "installed picdump --version says: ${run_output}")
  endif()
  file(REMOVE_RECURSE ${WORK_DIR})
  return()
endif()

# The example programs: one per source file of PROJECT_DIR, each with the output it must give.
file(GLOB program_sources RELATIVE ${PROJECT_DIR} ${PROJECT_DIR}/*.cc)
set(programs "")
foreach(source IN LISTS program_sources)
  get_filename_component(program ${source} NAME_WE)
  if(NOT EXISTS ${PROJECT_DIR}/expected/${program}.txt)
    message(FATAL_ERROR "no expected output for ${program}: ${PROJECT_DIR}/expected/${program}.txt")
  endif()
  list(APPEND programs ${program})
endforeach()

set(consumer ${WORK_DIR}/consumer)
if(MODE STREQUAL "cmake" OR MODE STREQUAL "build-tree")
  # The example project, and a library of one source file per public header.
  if(MODE STREQUAL "cmake")
    set(include_dir ${prefix}/${INCLUDEDIR}/drawcmp)
    set(package_location -DCMAKE_PREFIX_PATH=${prefix})
    set(package_dir ${prefix}/${LIBDIR}/cmake/piclib)
  else()
    set(include_dir ${BUILD_DIR}/include/drawcmp)
    set(package_location -Dpiclib_DIR:PATH=${BUILD_DIR})
    set(package_dir ${BUILD_DIR})
  endif()
  file(GLOB_RECURSE headers RELATIVE ${include_dir} ${include_dir}/*.h)
  if(NOT headers)
    message(FATAL_ERROR "no headers in ${include_dir}")
  endif()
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
  run("configuring the consumer" ${CMAKE_COMMAND} -S ${consumer} -B ${consumer}/build
    -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_CXX_COMPILER=${COMPILER}
    "-DCMAKE_CXX_FLAGS=${FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
    ${package_location}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
  file(STRINGS ${consumer}/build/CMakeCache.txt found REGEX "^piclib_DIR:")
  if(NOT found STREQUAL "piclib_DIR:PATH=${package_dir}")
    message(FATAL_ERROR "the package was not taken from ${package_dir}: ${found}")
  endif()
  run("building the consumer" ${CMAKE_COMMAND} --build ${consumer}/build --parallel 4)
  set(program_dir ${consumer}/build/example)
elseif(MODE STREQUAL "pkgconfig")
  # Each program compiled and linked in one command with the flags that pkg-config gives.
  set(pkg_config ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${prefix}/${LIBDIR}/pkgconfig
    PKG_CONFIG_PATH= ${PKG_CONFIG})
  run("pkg-config --modversion" ${pkg_config} --modversion drawcmp-piclib)
  if(NOT run_output STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "pkg-config gives the version ${run_output}")
  endif()
  run("pkg-config --cflags --libs" ${pkg_config} --cflags --libs drawcmp-piclib)
  separate_arguments(pc_flags UNIX_COMMAND "${run_output}")
  separate_arguments(flags UNIX_COMMAND "${FLAGS}")
  set(program_dir ${consumer})
  file(MAKE_DIRECTORY ${program_dir})
  foreach(program IN LISTS programs)
    run("compiling ${program}" ${COMPILER} -std=c++20 -Wall -Wextra -Wpedantic -Werror ${flags}
      ${PROJECT_DIR}/${program}.cc ${pc_flags} -o ${program_dir}/${program})
  endforeach()
  # The standard the README and the pkg-config file name is what the installed headers need:
  # all of them compile with -std=c++20 (each alone in the cmake mode), and C++17 is not
  # enough for all of them.
  run("pkg-config --cflags" ${pkg_config} --cflags drawcmp-piclib)
  separate_arguments(pc_cflags UNIX_COMMAND "${run_output}")
  set(include_dir ${prefix}/${INCLUDEDIR}/drawcmp)
  file(GLOB_RECURSE headers RELATIVE ${include_dir} ${include_dir}/*.h)
  set(all_headers "")
  foreach(header IN LISTS headers)
    string(APPEND all_headers "#include \"${header}\"\n")
  endforeach()
  file(WRITE ${consumer}/headers.cc "${all_headers}")
  run("compiling the installed headers with -std=c++20" ${COMPILER} -std=c++20 -fsyntax-only
    -Wall -Wextra -Wpedantic -Werror ${pc_cflags} ${consumer}/headers.cc)
  execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${pc_cflags} ${consumer}/headers.cc
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    message(FATAL_ERROR "the installed headers compile with -std=c++17: the README and "
      "drawcmp-piclib.pc ask for more (C++20) than the headers need")
  endif()
else()
  message(FATAL_ERROR "unknown MODE: ${MODE}")
endif()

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
# The same moved by (5, 5), its text changed, and a circle inserted: what compare_drawings
# compares PART7 with.
execute_process(COMMAND printf
  "\\003\\000\\000\\000\\000\\000\\000\\000B\\0002\\000\\000\\000\\000\\000\
\\006\\000\\007\\000\\001\\000\\010\\000\\011\\000\\000\\000\\000\\000\\000\\000\
\\000\\000\\000\\000\\003\\000\\003\\000\\000\\000\\000\\000\\000\\000\\000\\000\
\\017\\000\\031\\000\\004\\000\\000\\000AC      "
  OUTPUT_FILE ${run_dir}/PART8.PIC RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "printf could not write the second drawing")
endif()
set(compare_drawings_arguments part7 part8)
foreach(program IN LISTS programs)
  set(arguments part7)
  if(DEFINED ${program}_arguments)
    set(arguments ${${program}_arguments})
  endif()
  run(${program} ${CMAKE_COMMAND} -E chdir ${run_dir} ${program_dir}/${program} ${arguments})
  file(READ ${PROJECT_DIR}/expected/${program}.txt expected)
  if(NOT run_output STREQUAL expected)
    message(FATAL_ERROR "${program} printed:\n${run_output}\nexpected:\n${expected}")
  endif()
endforeach()
# The reader's example reports a file it cannot read, with status 1, and creates nothing.
execute_process(COMMAND ${CMAKE_COMMAND} -E chdir ${run_dir} ${program_dir}/read_drawing missing
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err STREQUAL "read_drawing: missing.pic: File not found (error 53)\n"
   OR EXISTS ${run_dir}/missing.pic)
  message(FATAL_ERROR "read_drawing missing (${status}) printed:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
