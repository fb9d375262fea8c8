# Writes OUT: the page template PAGE_DIR/lab7.html with its style sheet and
# scripts put in place of the markers /*lab7.css*/, /*lab7_core.js*/ and
# /*lab7.js*/, so that the page is one file.
file(READ ${PAGE_DIR}/lab7.html page)
file(READ ${PAGE_DIR}/lab7.css css)
file(READ ${CORE} core)
file(READ ${PAGE_DIR}/lab7.js script)
# A script may not hold "</script" inside an inline <script>.
foreach(part core script)
  string(FIND "${${part}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds </script, which would end the page's script early")
  endif()
endforeach()
string(REPLACE "/*lab7.css*/" "${css}" page "${page}")
string(REPLACE "/*lab7_core.js*/" "${core}" page "${page}")
string(REPLACE "/*lab7.js*/" "${script}" page "${page}")
file(WRITE ${OUT} "${page}")
