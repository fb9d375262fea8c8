# Sets the example trace of lab7-list(1)'s "Watching the walks" in lines as
# --help shows them: help2man reads each trace line as a tagged paragraph.
# cmake -DMAN=lab7-list.1 -DLIST=path/to/lab7-list -P verbatim_trace.cmake
file(READ "${MAN}" page)
string(FIND "${page}" ".SS \"Watching the walks:\"" section)
if(section EQUAL -1)
  message(FATAL_ERROR "${MAN} has no section \"Watching the walks\"")
endif()
string(SUBSTRING "${page}" 0 ${section} head)
string(SUBSTRING "${page}" ${section} -1 rest)
# The trace runs from its first step's paragraph to the next plain one.
string(FIND "${rest}" "\n.TP\n1\n" first)
string(SUBSTRING "${rest}" 0 ${first} before)
string(SUBSTRING "${rest}" ${first} -1 after)
string(FIND "${after}" "\n.IP\n" end)
if(first EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "${MAN}: the example trace is not where it was")
endif()
string(SUBSTRING "${after}" ${end} -1 after)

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
file(WRITE "${MAN}" "${head}${before}\n.PP\n.nf\n${trace}.fi${after}")
