# The Debian package tests, run with cmake -P.
#   MODE=contents  makes the package with cpack from CPACK_CONFIG into WORK_DIR and checks
#                  what it holds (with dpkg-deb when it is there); the package stays in
#                  WORK_DIR for the lintian test.
#   MODE=lintian   runs LINTIAN on that package and fails on any error; its warnings are
#                  shown. Without LINTIAN the test prints why and counts as skipped.
# Inputs: TOOLS (separated by commas), VERSION, the install directories LIBDIR, INCLUDEDIR,
# MANDIR, DOCDIR, COMPLETIONSDIR, MULTIARCH (the multiarch directory name, when the system has
# one) and PYTHON_MODULE (the Python module's path below the prefix, where one is built).

if(MODE STREQUAL "lintian")
  if(NOT LINTIAN)
    message("skipped: lintian is not installed")
    return()
  endif()
  file(GLOB packages ${WORK_DIR}/*.deb)
  if(NOT packages)
    message(FATAL_ERROR "no package in ${WORK_DIR}")
  endif()
  execute_process(COMMAND ${LINTIAN} --fail-on error --tag-display-limit 0 ${packages}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("lintian ${packages}:\n${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian reports errors (${status})")
  endif()
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
find_program(CPACK cpack HINTS ${cmake_bin} REQUIRED)
execute_process(COMMAND ${CPACK} --config ${CPACK_CONFIG} -G DEB -B ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR}/_CPack_Packages)
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${packages}")
endif()

if(MULTIARCH AND NOT LIBDIR STREQUAL "lib/${MULTIARCH}")
  message(FATAL_ERROR "the libraries go to ${LIBDIR}, not to the multiarch directory "
    "lib/${MULTIARCH} (a build directory configured before that was the default keeps "
    "CMAKE_INSTALL_LIBDIR in its cache: configure a fresh one)")
endif()

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(STATUS "dpkg-deb is not installed: the package's contents are not checked")
  return()
endif()
execute_process(COMMAND ${DPKG_DEB} --contents ${packages} OUTPUT_VARIABLE contents
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot read ${packages}")
endif()
set(usr ./usr)
set(required ${usr}/${LIBDIR}/libdrawcmp-piclib.a
             ${usr}/${INCLUDEDIR}/drawcmp/piclib/drawing_loader.h
             ${usr}/${LIBDIR}/cmake/piclib/piclibConfig.cmake
             ${usr}/${LIBDIR}/pkgconfig/drawcmp-piclib.pc
             ${usr}/${DOCDIR}/copyright ${usr}/${DOCDIR}/changelog.gz)
string(REPLACE "," ";" TOOLS "${TOOLS}")
foreach(tool IN LISTS TOOLS)
  list(APPEND required ${usr}/bin/${tool} ${usr}/${MANDIR}/man1/${tool}.1.gz
    ${usr}/${COMPLETIONSDIR}/${tool})
endforeach()
# The Python module where Debian's python3 finds it, and the dependency on that Python.
if(PYTHON_MODULE)
  list(APPEND required ${usr}/${PYTHON_MODULE})
  execute_process(COMMAND ${DPKG_DEB} --field ${packages} Depends OUTPUT_VARIABLE depends)
  if(NOT depends MATCHES "python3 \\(>= 3")
    message(FATAL_ERROR "the package does not depend on python3: ${depends}")
  endif()
endif()
foreach(file IN LISTS required)
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} is not in the package:\n${contents}")
  endif()
endforeach()
execute_process(COMMAND ${DPKG_DEB} --field ${packages} Package Version Section Maintainer
  OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Package: drawcmp\nVersion: ${VERSION}\nSection: devel\nMaintainer: [^\n]+\n")
  message(FATAL_ERROR "unexpected control fields:\n${fields}")
endif()

# The change log's latest entry is the package's version.
set(unpacked ${WORK_DIR}/unpacked)
execute_process(COMMAND ${DPKG_DEB} --extract ${packages} ${unpacked} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot unpack ${packages}")
endif()
execute_process(COMMAND gzip -dc ${unpacked}/usr/${DOCDIR}/changelog.gz OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^drawcmp \\(${VERSION}\\) ")
  string(REGEX MATCH "^[^\n]*" first "${changelog}")
  message(FATAL_ERROR "cmake/debian/changelog begins with \"${first}\": give version ${VERSION} "
    "an entry")
endif()
file(REMOVE_RECURSE ${unpacked})
