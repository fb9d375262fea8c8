# Puts lab7-list's own trace of the example in place of the line @TRACE@ of
# lab7-list(1), so the page shows the trace as the program writes it.
# cmake -DMAN=lab7-list.1 -DLIST=path/to/lab7-list -P verbatim_trace.cmake
file(READ "${MAN}" page)
string(FIND "${page}" "\n@TRACE@\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${MAN} has no line @TRACE@ for the example trace")
endif()
execute_process(COMMAND "${LIST}" --trace "(A(B()())(C()()))"
                OUTPUT_VARIABLE trace RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${LIST} --trace failed")
endif()
# Its steps are numbered to 58: two of the four columns of the number are
# left out, so that a line fits the page's 80 columns.
string(REGEX REPLACE "(^|\n)  " "\\1" trace "${trace}")
string(REPLACE "\\" "\\e" trace "${trace}")
string(REPLACE "-" "\\-" trace "${trace}")
string(REPLACE "\n@TRACE@\n" "\n.nf\n${trace}.fi\n" page "${page}")
file(WRITE "${MAN}" "${page}")
