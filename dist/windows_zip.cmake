# make windows-zip: kzp.exe and kzp35.exe in a zip with the README, the console font that
# --pictures draws with (found beside the programs by default) and the licences: the project's
# own (COPYING), the list of what the programs carry (licences.txt) and the copyright files of
# the Debian packages that hold those parts and the font, as the build machine has them.
set(KZP_ZIP_LICENCES licences)
install(TARGETS kzp kzp35 RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
install(FILES COPYING DESTINATION . RENAME COPYING.txt)
install(FILES dist/windows_licences.txt DESTINATION . RENAME licences.txt)
install(FILES /usr/share/consolefonts/default8x16.psf.gz DESTINATION .)
foreach(package gcc-mingw-w64-base mingw-w64-x86-64-dev libz-mingw-w64 console-data)
  install(FILES /usr/share/doc/${package}/copyright
    DESTINATION ${KZP_ZIP_LICENCES} RENAME ${package}.txt)
endforeach()
install(FILES /usr/share/common-licenses/GPL-2 DESTINATION ${KZP_ZIP_LICENCES} RENAME GPL-2.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kzp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kzp-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
