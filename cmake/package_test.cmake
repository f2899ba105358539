# Makes the Debian package with cpack from CPACK_CONFIG into WORK_DIR and checks what it holds
# (with dpkg-deb when it is there). Run with cmake -P.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
find_program(CPACK cpack HINTS ${cmake_bin} REQUIRED)
execute_process(COMMAND ${CPACK} --config ${CPACK_CONFIG} -G DEB -B ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${out}\n${err}")
endif()
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${packages}")
endif()

find_program(DPKG_DEB dpkg-deb)
if(DPKG_DEB)
  execute_process(COMMAND ${DPKG_DEB} --contents ${packages} OUTPUT_VARIABLE contents
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read ${packages}")
  endif()
  foreach(file ./usr/bin/drawcmp ./usr/bin/picdump ./usr/bin/picdiff ./usr/lib/libpiclib.a
               ./usr/include/piclib/drawing_loader.h ./usr/lib/cmake/piclib/piclibConfig.cmake
               ./usr/share/man/man1/drawcmp.1 ./usr/share/man/man1/picdump.1
               ./usr/share/man/man1/picdiff.1)
    string(FIND "${contents}" " ${file}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${file} is not in the package:\n${contents}")
    endif()
  endforeach()
  execute_process(COMMAND ${DPKG_DEB} --field ${packages} Package Section Maintainer
    OUTPUT_VARIABLE fields)
  if(NOT fields MATCHES "Package: drawcmp\nSection: devel\nMaintainer: [^\n]+\n")
    message(FATAL_ERROR "unexpected control fields:\n${fields}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
