# Installation and the Debian package: the tools (drawcmp_tool()) in bin with their man
# pages, the library (the reader API and the comparison engine, engine/compare.h) in one
# archive with its public headers, a CMake package
# (find_package(piclib) gives piclib::piclib) and a pkg-config file (drawcmp-piclib);
# "cpack -G DEB" turns the same into a .deb.

# Libraries go to the multiarch directory (lib/x86_64-linux-gnu on Debian) where the system
# has one, whatever the prefix; CMAKE_INSTALL_LIBDIR chooses another.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}
    CACHE PATH "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE})")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PICLIB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/piclib)

# The headers a program using the library needs, folder by folder. The reader's (the reader,
# the writer, the drawing, its elements and errors, the version, the comparison) include no
# header of errtrap/ or platform/; the classic procedures' headers need those layers' public
# headers. Internal headers (piclib/library_state.h, the loader cores piclib/load_core.h and
# piclib/entry_core.h, the reader's piclib/file_records.h, piclib/memory_records.h and
# piclib/chain_walk.h, platform/errno_map.h, platform/line_editor.h, platform/posix_io.h,
# platform/record_file.h, platform/record_window.h, the engine's own engine/align.h,
# element.h, mix.h, nearest.h, order_pass.h, pairing.h, placed_map.h and placement.h), the
# test seam (platform/faults.h) and test-only headers stay out.
set(PICLIB_READER_HEADERS
  piclib/drawing.h piclib/element.h piclib/error.h piclib/reader.h piclib/writer.h
  engine/compare.h
)
set(PICLIB_PUBLIC_HEADERS ${PICLIB_READER_HEADERS}
  piclib/drawing_loader.h piclib/element_table.h piclib/entry_layout.h piclib/entry_loader.h
  piclib/entry_table.h piclib/markup.h piclib/pic_record.h piclib/picture_format.h
  piclib/record_walk.h piclib/searches.h piclib/text_element.h
  errtrap/line_input.h errtrap/messages.h errtrap/program.h errtrap/reports.h
  errtrap/run_time_error.h errtrap/text.h errtrap/trap.h errtrap/word.h
  platform/command_tail.h platform/console.h platform/dos_names.h platform/error_output.h
  platform/files.h platform/program_end.h
)
# Everything of the library is installed under names of the project: the headers in
# include/drawcmp/ (piclib/, engine/, errtrap/, platform/ inside it, so that a program's
# #include lines read as they do in this tree), and the four layers in one archive,
# libdrawcmp-piclib.a, whose CMake target is piclib::piclib.
set(PICLIB_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/drawcmp)
foreach(header IN LISTS PICLIB_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${PICLIB_INCLUDEDIR}/${folder})
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/generated/piclib/version.h
  DESTINATION ${PICLIB_INCLUDEDIR}/piclib)

set(PICLIB_LAYERS piclib errtrap platform drawcmp_engine)
add_library(drawcmp_piclib STATIC)
set_target_properties(drawcmp_piclib PROPERTIES
  OUTPUT_NAME drawcmp-piclib EXPORT_NAME piclib LINKER_LANGUAGE CXX)
target_include_directories(drawcmp_piclib PUBLIC
  $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include/drawcmp>
  $<INSTALL_INTERFACE:${PICLIB_INCLUDEDIR}>)
# The headers need C++20 (std::span), and so do the programs that use them.
target_compile_features(drawcmp_piclib PUBLIC cxx_std_20)
foreach(layer IN LISTS PICLIB_LAYERS)
  target_sources(drawcmp_piclib PRIVATE $<TARGET_OBJECTS:${layer}>)
  # The installed archive is linked by programs of any compiler, with or without link-time
  # optimisation, so its objects must hold machine code. GCC writes it beside the bytecode
  # that the tools are optimised from; clang (before 17) cannot, so a clang build optimises
  # these layers file by file.
  if(DRAWCMP_IPO_SUPPORTED)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${layer} PRIVATE $<$<CONFIG:Release>:-ffat-lto-objects>)
    else()
      set_target_properties(${layer} PROPERTIES INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF)
    endif()
  endif()
endforeach()

# The tools that drawcmp_tool() has named, each with its man page and its bash completion
# (completion/<tool>, installed where bash-completion loads it when the tool is completed).
get_property(DRAWCMP_TOOLS GLOBAL PROPERTY DRAWCMP_TOOLS)
set(DRAWCMP_COMPLETIONSDIR ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
foreach(tool IN LISTS DRAWCMP_TOOLS)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/man/${tool}.1)
    message(FATAL_ERROR "the tool ${tool} has no man page man/${tool}.1")
  endif()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/completion/${tool})
    message(FATAL_ERROR "the tool ${tool} has no bash completion completion/${tool}")
  endif()
  install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/completion/${tool} DESTINATION ${DRAWCMP_COMPLETIONSDIR})
  # A stripped tool (cmake --install --strip, the package) loses the compilers' notes too.
  if(CMAKE_STRIP)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${tool}>\")
      endif()")
  endif()
endforeach()
install(TARGETS drawcmp_piclib EXPORT piclibTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# GCC's bytecode stays out of the installed archive: only the GCC release that wrote it can
# read it, and a program linked with -flto by another release would fail on it.
if(DRAWCMP_IPO_SUPPORTED AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_STRIP)
  install(CODE "
    set(archive \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\")
    string(APPEND archive \"/$<TARGET_FILE_NAME:drawcmp_piclib>\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --enable-deterministic-archives
        --remove-section=.gnu.lto_* --remove-section=.gnu.debuglto_* --remove-section=.comment
        --strip-symbol=__gnu_lto_slim --strip-symbol=__gnu_lto_v1 \"\${archive}\"
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"cannot remove the link-time bytecode from \${archive}\")
    endif()")
endif()
# The CMake package, installed and in the build tree: find_package(piclib) with piclib_DIR
# set to the build directory finds the archive built there and the public headers, which
# are copied to include/drawcmp/ of the build directory as they are installed (a changed
# header makes the next build configure again).
install(EXPORT piclibTargets NAMESPACE piclib:: DESTINATION ${PICLIB_CMAKE_DIR})
export(EXPORT piclibTargets NAMESPACE piclib:: FILE ${PROJECT_BINARY_DIR}/piclibTargets.cmake)
foreach(header IN LISTS PICLIB_PUBLIC_HEADERS)
  configure_file(${header} ${PROJECT_BINARY_DIR}/include/drawcmp/${header} COPYONLY)
endforeach()
configure_file(${PROJECT_BINARY_DIR}/generated/piclib/version.h
  ${PROJECT_BINARY_DIR}/include/drawcmp/piclib/version.h COPYONLY)
configure_package_config_file(cmake/piclibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/piclibConfig.cmake INSTALL_DESTINATION ${PICLIB_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/piclibConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/piclibConfig.cmake
              ${PROJECT_BINARY_DIR}/piclibConfigVersion.cmake
  DESTINATION ${PICLIB_CMAKE_DIR})

# The pkg-config file, for builds without CMake. Its paths are relative to its own place,
# so that it holds wherever the installation is put (cmake --install --prefix, the package).
file(RELATIVE_PATH PICLIB_PC_PREFIX
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" PICLIB_PC_PREFIX "${PICLIB_PC_PREFIX}")
# VARIABLE: PATH as the pkg-config file writes it, below ${prefix} unless it is absolute.
function(piclib_pc_path variable path)
  if(IS_ABSOLUTE ${path})
    set(${variable} ${path} PARENT_SCOPE)
  else()
    set(${variable} "\${prefix}/${path}" PARENT_SCOPE)
  endif()
endfunction()
piclib_pc_path(PICLIB_PC_INCLUDEDIR ${PICLIB_INCLUDEDIR})
piclib_pc_path(PICLIB_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
configure_file(cmake/drawcmp-piclib.pc.in ${PROJECT_BINARY_DIR}/drawcmp-piclib.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/drawcmp-piclib.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Man pages and the change log are installed compressed, as Debian wants them: gzip -9n
# writes no name or time stamp, so the same page gives the same bytes.
find_program(DRAWCMP_GZIP gzip REQUIRED)
set(compressed_files "")
# Installs SOURCE compressed into DESTINATION; the compressed copy joins compressed_files.
function(drawcmp_install_compressed source destination)
  get_filename_component(name ${source} NAME)
  set(copy ${PROJECT_BINARY_DIR}/compressed/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${DRAWCMP_GZIP} -9nf ${copy}
    DEPENDS ${source} VERBATIM)
  install(FILES ${copy}.gz DESTINATION ${destination})
  set(compressed_files ${compressed_files} ${copy}.gz PARENT_SCOPE)
endfunction()
foreach(tool IN LISTS DRAWCMP_TOOLS)
  drawcmp_install_compressed(${PROJECT_SOURCE_DIR}/man/${tool}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
drawcmp_install_compressed(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${CMAKE_INSTALL_DOCDIR})
add_custom_target(drawcmp_compressed_files ALL DEPENDS ${compressed_files})
install(FILES README.md cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES cmake/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME drawcmp)

set(DRAWCMP_PACKAGE_MAINTAINER "drawcmp maintainers <drawcmp@example.org>"
  CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_NAME drawcmp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare picture-file drawings; picture-file library")
# One paragraph per line; CPack indents them for the control file.
set(CPACK_PACKAGE_DESCRIPTION "drawcmp compares two drawings stored as picture files
(fixed 16-byte records) element by element and appends a report of the
differing elements to ERROR.DOC. picdump shows what a picture file holds,
record by record and row by row. picdiff compares drawings, or directories
of them, for scripts: elements paired regardless of row order, a tolerance,
a translation found by alignment, text, JSON, SVG, PNG or HTML output, exit
status as cmp. picmake writes a picture file from picdump's JSON of a drawing.
.
The package also holds the picture-file library piclib (one static archive,
its headers, a CMake package and a pkg-config file) for programs of one's own,
and the Python module piclib that reads, writes and compares drawings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DRAWCMP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package's programs are stripped (cpack installs as cmake --install --strip does).
set(CPACK_STRIP_FILES ON)
# The dependencies of the two programs, from the libraries they link (none when they are
# linked statically).
# The Python module needs the Python it was built for.
if(TARGET piclib_python)
  math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${next_minor})")
endif()
find_program(DRAWCMP_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DRAWCMP_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# picdump --png and picdiff --format png load librsvg while they run.
if(RSVG_FOUND)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "librsvg2-2")
endif()
include(CPack)

if(DRAWCMP_TESTS)
  # The install tests: each installs into a temporary prefix of its own; "tree" checks what
  # was installed, the others build and run the example programs of cmake/install_test
  # against the installation. A test whose compiler is missing, or that cannot link a
  # sanitizer build's libraries, prints why and counts as skipped.
  string(REPLACE ";" "," tools "${DRAWCMP_TOOLS}")
  # The Python module's installed path, where it is built.
  set(python_module "")
  if(TARGET piclib_python)
    set(python_module "${DRAWCMP_PYTHON_INSTALL_DIR}/$<TARGET_FILE_NAME:piclib_python>")
  endif()
  function(piclib_install_test name mode)
    cmake_parse_arguments(T "" "COMPILER;FLAGS;SKIP_REASON" "" ${ARGN})
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND}
        -DMODE=${mode}
        "-DSKIP_REASON=${T_SKIP_REASON}"
        -DBUILD_DIR=${CMAKE_BINARY_DIR}
        -DPROJECT_DIR=${PROJECT_SOURCE_DIR}/cmake/install_test
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_test/${name}
        -DGENERATOR=${CMAKE_GENERATOR}
        -DCOMPILER=${T_COMPILER}
        "-DFLAGS=${T_FLAGS}"
        -DVERSION=${PROJECT_VERSION}
        -DTOOLS=${tools}
        -DBINDIR=${CMAKE_INSTALL_BINDIR}
        -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
        -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
        -DMANDIR=${CMAKE_INSTALL_MANDIR}
        -DDOCDIR=${CMAKE_INSTALL_DOCDIR}
        -DDATAROOTDIR=${CMAKE_INSTALL_DATAROOTDIR}
        -DCOMPLETIONSDIR=${DRAWCMP_COMPLETIONSDIR}
        -DPYTHON_MODULE=${python_module}
        -DPYTHON=${Python3_EXECUTABLE}
        -DPKG_CONFIG=${DRAWCMP_PKG_CONFIG}
        -P ${PROJECT_SOURCE_DIR}/cmake/install_test.cmake)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "^skipped: ")
  endfunction()

  set(native_flags "")
  if(DRAWCMP_SANITIZE)
    set(native_flags "-fsanitize=address,undefined")
  endif()
  find_program(DRAWCMP_PKG_CONFIG NAMES pkg-config pkgconf)
  find_program(DRAWCMP_CLANGXX clang++)
  find_program(DRAWCMP_GXX g++)
  piclib_install_test(piclib_install tree)
  piclib_install_test(piclib_build_tree build-tree
    COMPILER ${CMAKE_CXX_COMPILER} FLAGS "${native_flags}")
  # By find_package and by pkg-config, with the build's compiler, with clang++ and with g++
  # without link-time optimisation.
  foreach(mode cmake pkgconfig)
    foreach(variant native clang gcc_no_lto)
      set(skip "")
      set(flags "")
      if(variant STREQUAL "native")
        set(name piclib_install_${mode})
        set(compiler ${CMAKE_CXX_COMPILER})
        set(flags "${native_flags}")
      else()
        set(name piclib_install_${mode}_${variant})
        if(variant STREQUAL "clang")
          set(compiler ${DRAWCMP_CLANGXX})
          set(program clang++)
          set(family Clang)
        else()
          set(compiler ${DRAWCMP_GXX})
          set(program g++)
          set(family GNU)
          set(flags "-fno-lto ${native_flags}")
        endif()
        if(NOT compiler)
          set(skip "skipped: ${program} is not installed")
        elseif(DRAWCMP_SANITIZE AND NOT CMAKE_CXX_COMPILER_ID STREQUAL family)
          set(skip "skipped: a sanitizer build's library needs its compiler's sanitizer run-time")
        endif()
      endif()
      if(mode STREQUAL "pkgconfig" AND NOT DRAWCMP_PKG_CONFIG)
        set(skip "skipped: pkg-config is not installed")
      endif()
      piclib_install_test(${name} ${mode}
        COMPILER "${compiler}" FLAGS "${flags}" SKIP_REASON "${skip}")
    endforeach()
  endforeach()

  # The reader's public headers keep out of the classic layers.
  string(REPLACE ";" "," reader_headers "${PICLIB_READER_HEADERS};piclib/version.h")
  add_test(NAME piclib_reader_headers
    COMMAND ${CMAKE_COMMAND} -DHEADERS=${reader_headers} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DGENERATED_DIR=${PROJECT_BINARY_DIR}/generated
      -P ${PROJECT_SOURCE_DIR}/cmake/check_reader_headers.cmake)

  # The README shows the example program of the install test as it is.
  add_test(NAME readme_example
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
      -DEXAMPLE_DIR=${PROJECT_SOURCE_DIR}/cmake/install_test
      -P ${PROJECT_SOURCE_DIR}/cmake/check_readme_example.cmake)

  # The loop of README's "Scripting drawcmp" does what its comments say.
  add_test(NAME readme_scripting_loop
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
      -DSCRIPT=${PROJECT_SOURCE_DIR}/cmake/scripting_test/compare_pairs.sh
      -DDRAWCMP=$<TARGET_FILE:drawcmp>
      -DEXAMPLES_DIR=${PROJECT_SOURCE_DIR}/examples
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/scripting_test
      -P ${PROJECT_SOURCE_DIR}/cmake/scripting_test.cmake)

  # cpack makes a Debian package that holds the programs, the library and the man pages;
  # lintian finds no error in it (it shows its warnings).
  find_program(DRAWCMP_LINTIAN lintian)
  set(package_test
    -DCPACK_CONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package_test
    -DLINTIAN=${DRAWCMP_LINTIAN}
    -DTOOLS=${tools}
    -DVERSION=${PROJECT_VERSION}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
    -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
    -DMANDIR=${CMAKE_INSTALL_MANDIR}
    -DDOCDIR=${CMAKE_INSTALL_DOCDIR}
    -DCOMPLETIONSDIR=${DRAWCMP_COMPLETIONSDIR}
    -DMULTIARCH=${CMAKE_LIBRARY_ARCHITECTURE}
    -DPYTHON_MODULE=${python_module}
    -P ${PROJECT_SOURCE_DIR}/cmake/package_test.cmake)
  add_test(NAME debian_package COMMAND ${CMAKE_COMMAND} -DMODE=contents ${package_test})
  add_test(NAME debian_package_lintian COMMAND ${CMAKE_COMMAND} -DMODE=lintian ${package_test})
  set_tests_properties(debian_package PROPERTIES TIMEOUT 300 FIXTURES_SETUP debian_package)
  set_tests_properties(debian_package_lintian PROPERTIES TIMEOUT 300
    FIXTURES_REQUIRED debian_package SKIP_REGULAR_EXPRESSION "^skipped: ")

  find_program(DRAWCMP_BASH bash REQUIRED)
  # README's "Drawings in git", run with real git on a repository of the test's own.
  add_test(NAME readme_drawings_in_git
    COMMAND ${DRAWCMP_BASH} ${PROJECT_SOURCE_DIR}/cmake/git_test.sh
      ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/git_test/setup.sh
      $<TARGET_FILE:picdump> $<TARGET_FILE:picdiff>)
  set_tests_properties(readme_drawings_in_git PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")

  # README's Quick start: the prerequisites and the installation into a prefix of one's own.
  add_test(NAME readme_quick_start
    COMMAND ${DRAWCMP_BASH} ${PROJECT_SOURCE_DIR}/cmake/quickstart_test.sh
      ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/quickstart_test/prerequisites.sh
      ${PROJECT_SOURCE_DIR}/cmake/quickstart_test/install.sh ${PROJECT_SOURCE_DIR}/.ci/run
      ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(readme_quick_start PROPERTIES TIMEOUT 300)

  # README's recipe that splits a list of pairs across picdiff runs and joins their output.
  add_test(NAME readme_pairs_in_parts
    COMMAND ${DRAWCMP_BASH} ${PROJECT_SOURCE_DIR}/cmake/pairs_test.sh
      ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/pairs_test/shards.sh
      $<TARGET_FILE:picdiff> ${PROJECT_SOURCE_DIR}/examples)

  # The bash completions offer every option of the tools' --help and only those, the words
  # of the options that take words, and the picture files.
  add_test(NAME bash_completion
    COMMAND ${DRAWCMP_BASH} ${PROJECT_SOURCE_DIR}/completion/completion_test.sh
      ${PROJECT_SOURCE_DIR}/completion $<TARGET_FILE:picdump> $<TARGET_FILE:picdiff>)
  set_tests_properties(bash_completion PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")

  # The man pages format without a warning.
  add_test(NAME man_pages
    COMMAND ${CMAKE_COMMAND} -DMAN_DIR=${PROJECT_SOURCE_DIR}/man
      -P ${PROJECT_SOURCE_DIR}/cmake/check_man_pages.cmake)
  set_tests_properties(man_pages PROPERTIES SKIP_REGULAR_EXPRESSION "groff is not installed")
endif()
