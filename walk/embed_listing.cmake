# Writes the teaching listing as one C++ raw string literal, so the front
# ends show the file that the tests compile.
# cmake -DSOURCE=teaching_listing.cpp -DOUTPUT=teaching_listing.inc -P embed_listing.cmake
file(READ "${SOURCE}" text)
string(FIND "${text}" ")listing\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${SOURCE} holds the literal's closing delimiter")
endif()
file(WRITE "${OUTPUT}" "R\"listing(${text})listing\"\n")
