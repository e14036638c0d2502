# Makes the manual page, run with cmake -P at every build: scdoc's roff dated with the source's
# date (source_date.cmake), gzipped with no name or time in its header, and put in place only
# where its bytes changed, so that a build of the same commit leaves the page as it was.
# Given SOURCE_DIR, MAN_DIR, SCDOC and GZIP.
set(KZP_SOURCE_DIR ${SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
# scdoc takes the date of the page from here, else from the clock.
set(ENV{SOURCE_DATE_EPOCH} ${KZP_SOURCE_DATE_EPOCH})

file(MAKE_DIRECTORY ${MAN_DIR})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE_DIR}/dist/kzp.1.scd
  OUTPUT_FILE ${MAN_DIR}/kzp.1 RESULT_VARIABLE failed)
if(NOT failed STREQUAL "0")
  message(FATAL_ERROR "scdoc could not make the manual page: ${failed}")
endif()
execute_process(COMMAND ${GZIP} -n -9 -c ${MAN_DIR}/kzp.1
  OUTPUT_FILE ${MAN_DIR}/kzp.1.gz.new RESULT_VARIABLE failed)
if(NOT failed STREQUAL "0")
  message(FATAL_ERROR "gzip could not pack the manual page: ${failed}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MAN_DIR}/kzp.1.gz.new
  ${MAN_DIR}/kzp.1.gz)
file(REMOVE ${MAN_DIR}/kzp.1 ${MAN_DIR}/kzp.1.gz.new)
# kzp35's page is kzp's.
file(CREATE_LINK kzp.1.gz ${MAN_DIR}/kzp35.1.gz SYMBOLIC)
