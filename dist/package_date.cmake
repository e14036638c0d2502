# Read by cpack before it makes the package (CPACK_PROJECT_CONFIG_FILE): every time in the
# package is the source's date, as the manual page's is, so that two builds of one commit give
# the same package. cpack takes that time from SOURCE_DATE_EPOCH.
set(KZP_SOURCE_DIR ${CPACK_KZP_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
set(ENV{SOURCE_DATE_EPOCH} ${KZP_SOURCE_DATE_EPOCH})
