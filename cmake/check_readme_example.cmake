# Fails unless README holds the example project of EXAMPLE_DIR word for word: its
# CMakeLists.txt and every program source (*.cc). Run with cmake -P.
file(READ ${README} readme)
file(GLOB sources RELATIVE ${EXAMPLE_DIR} ${EXAMPLE_DIR}/*.cc)
foreach(name CMakeLists.txt ${sources})
  file(READ ${EXAMPLE_DIR}/${name} content)
  string(FIND "${readme}" "${content}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${README} does not show ${EXAMPLE_DIR}/${name} as it is")
  endif()
endforeach()
