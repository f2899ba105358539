# Fails unless README holds every file of EXAMPLE_DIR word for word. Run with cmake -P.
file(READ ${README} readme)
foreach(name CMakeLists.txt list_drawing.cc read_drawing.cc)
  file(READ ${EXAMPLE_DIR}/${name} content)
  string(FIND "${readme}" "${content}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${README} does not show ${EXAMPLE_DIR}/${name} as it is")
  endif()
endforeach()
