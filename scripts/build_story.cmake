# Runs the story's SQL sources, in name order, into a new database file.
# -DCLIENT=<sqlite3> -DOUT=<file> -DSOURCES=<a|b|...>
string(REPLACE "|" ";" SOURCES "${SOURCES}")
foreach(src ${SOURCES})
  execute_process(COMMAND ${CLIENT} -bail ${OUT} INPUT_FILE ${src} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "story SQL ${src} failed: ${err}")
  endif()
endforeach()
