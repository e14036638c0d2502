# The date of the source, which the manual page and the package carry, so that two builds of
# one commit give the same bytes: SOURCE_DATE_EPOCH where the builder sets it, else the time
# of the last commit of the source's own git work tree, else the date of the release in
# dist/changelog, for a source with no git. Given KZP_SOURCE_DIR, sets KZP_SOURCE_DATE_EPOCH
# (seconds since 1970, UTC).
set(kzp_release_epoch 1798875851) # Sat, 02 Jan 2027 07:44:11 +0000, the 1.0 of dist/changelog

set(KZP_SOURCE_DATE_EPOCH ${kzp_release_epoch})
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(KZP_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  # Only a work tree whose top is the source itself: a source unpacked inside another work
  # tree is no commit of its own.
  execute_process(COMMAND git -C ${KZP_SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE kzp_top RESULT_VARIABLE kzp_failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(kzp_source ${KZP_SOURCE_DIR} REALPATH)
  if(kzp_failed STREQUAL "0" AND NOT kzp_top STREQUAL "")
    get_filename_component(kzp_top ${kzp_top} REALPATH)
  endif()
  if(kzp_failed STREQUAL "0" AND kzp_top STREQUAL kzp_source)
    execute_process(COMMAND git -C ${KZP_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE kzp_epoch RESULT_VARIABLE kzp_failed ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(kzp_failed STREQUAL "0" AND kzp_epoch MATCHES "^[0-9]+$")
      set(KZP_SOURCE_DATE_EPOCH ${kzp_epoch})
    endif()
  endif()
endif()
