# Installing kzp like any other program: the two programs, the manual page (kzp35 a link to
# it), the bash completion for both names, the README, the copyright file and the changelog;
# and a Debian package of the same.
include(GNUInstallDirs)

find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)

# The changelog, gzipped as Debian keeps it in the doc folder.
set(KZP_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
add_custom_command(
  OUTPUT ${KZP_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KZP_DOC_DIR}
  COMMAND ${GZIP} -n -9 -c ${CMAKE_SOURCE_DIR}/dist/changelog > ${KZP_DOC_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog
  COMMENT "Making the changelog"
  VERBATIM)

# The manual page, written in scdoc, made into roff and gzipped as the man-db search expects.
# It is dated with the source's date, which changes with a commit and not with the .scd file,
# so the script runs at every build and replaces the page only where its bytes changed. The
# target makes the changelog too: the pages made from the source.
set(KZP_MAN_DIR ${CMAKE_BINARY_DIR}/man/man1)
add_custom_target(man_pages ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DMAN_DIR=${KZP_MAN_DIR}
    -DSCDOC=${SCDOC} -DGZIP=${GZIP} -P ${CMAKE_SOURCE_DIR}/dist/man_page.cmake
  BYPRODUCTS ${KZP_MAN_DIR}/kzp.1.gz ${KZP_MAN_DIR}/kzp35.1.gz
  DEPENDS ${KZP_DOC_DIR}/changelog.gz
  COMMENT "Making the manual page"
  VERBATIM)

install(TARGETS kzp kzp35 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KZP_MAN_DIR}/kzp.1.gz ${KZP_MAN_DIR}/kzp35.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(name kzp kzp35)
  install(FILES dist/kzp.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${name})
endforeach()
# The README with its licence terms (the copyright file names those of what the programs
# carry, machine-readable) and the changelog.
install(FILES README.md dist/copyright ${KZP_DOC_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.png")

# make deb: the Debian package. Its Maintainer is the project, at an address under the
# reserved .invalid domain, since the project has no mail address of its own. The shared
# libraries the programs link give the rest of Depends; console-data holds the font that
# --pictures draws with, mtools and dosfstools the commands that read, write and check
# floppy images.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kzp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KZP developers <kzp-devel@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scenario installer of the DOS game Q37, on a virtual PC")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "kzp and kzp35 install a second set of mission scenarios into a copy of the DOS game Q37, "
  "on its floppies or on a hard disk, and switch between the two sets with their top "
  "scores. They run on a small virtual PC whose drives are host directories and "
  "floppy disk images.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-data, mtools, dosfstools")
# The completion in share/bash-completion is loaded by bash-completion alone.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The package's times are the source's date.
set(CPACK_KZP_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/dist/package_date.cmake)
include(CPack)
