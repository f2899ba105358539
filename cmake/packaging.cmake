# Installation and the Debian package: drawcmp, picdump and picdiff in bin, the libraries and their
# public headers, a CMake package (find_package(piclib) gives piclib::piclib with its
# dependencies), the man pages; "cpack -G DEB" turns the same into a .deb.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PICLIB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/piclib)

# The headers a program using the library needs, folder by folder. Internal headers
# (piclib/library_state.h, platform/errno_map.h, platform/line_editor.h), the test seam
# (platform/faults.h) and test-only headers stay out.
set(PICLIB_PUBLIC_HEADERS
  piclib/drawing_loader.h piclib/element_table.h piclib/entry_layout.h piclib/entry_loader.h
  piclib/entry_table.h
  piclib/markup.h piclib/record_walk.h
  piclib/pic_record.h piclib/picture_format.h piclib/reader.h piclib/searches.h
  piclib/text_element.h
  errtrap/line_input.h errtrap/messages.h errtrap/program.h errtrap/reports.h
  errtrap/run_time_error.h errtrap/text.h errtrap/trap.h errtrap/word.h
  platform/command_tail.h platform/console.h platform/dos_names.h platform/error_output.h
  platform/files.h platform/program_end.h
)
foreach(header IN LISTS PICLIB_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()

foreach(library piclib errtrap platform)
  target_include_directories(${library} PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # The headers need C++20 (std::source_location), and so do the programs that use them.
  target_compile_features(${library} PUBLIC cxx_std_20)
endforeach()

install(TARGETS drawcmp picdump picdiff RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS piclib errtrap platform EXPORT piclibTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT piclibTargets NAMESPACE piclib:: DESTINATION ${PICLIB_CMAKE_DIR})
configure_package_config_file(cmake/piclibConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/piclibConfig.cmake INSTALL_DESTINATION ${PICLIB_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/piclibConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/piclibConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/piclibConfigVersion.cmake
  DESTINATION ${PICLIB_CMAKE_DIR})

install(FILES man/drawcmp.1 man/picdump.1 man/picdiff.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
a translation found by alignment, text or JSON output, exit status as cmp.
.
The package also holds the picture-file library piclib (static libraries,
their headers and a CMake package) for programs of one's own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DRAWCMP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies of the two programs, from the libraries they link (none when they are
# linked statically).
find_program(DRAWCMP_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DRAWCMP_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)

if(DRAWCMP_TESTS)
  # Installs into a temporary prefix and builds and runs a small program against the package.
  set(install_test_flags "")
  if(DRAWCMP_SANITIZE)
    set(install_test_flags "-fsanitize=address,undefined")
  endif()
  add_test(NAME piclib_install
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DPROJECT_DIR=${PROJECT_SOURCE_DIR}/cmake/install_test
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_test
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCXX_FLAGS=${install_test_flags}
      -DVERSION=${PROJECT_VERSION}
      -DBINDIR=${CMAKE_INSTALL_BINDIR}
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
      -DMANDIR=${CMAKE_INSTALL_MANDIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/install_test.cmake)
  set_tests_properties(piclib_install PROPERTIES TIMEOUT 300)

  # The README shows the example program of the install test as it is.
  add_test(NAME readme_example
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
      -DEXAMPLE_DIR=${PROJECT_SOURCE_DIR}/cmake/install_test
      -P ${PROJECT_SOURCE_DIR}/cmake/check_readme_example.cmake)

  # cpack makes a Debian package that holds the programs, the library and the man pages.
  add_test(NAME debian_package
    COMMAND ${CMAKE_COMMAND} -DCPACK_CONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package_test
      -P ${PROJECT_SOURCE_DIR}/cmake/package_test.cmake)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 300)

  # The man pages format without a warning.
  add_test(NAME man_pages
    COMMAND ${CMAKE_COMMAND} -DMAN_DIR=${PROJECT_SOURCE_DIR}/man
      -P ${PROJECT_SOURCE_DIR}/cmake/check_man_pages.cmake)
  set_tests_properties(man_pages PROPERTIES SKIP_REGULAR_EXPRESSION "groff is not installed")
endif()
