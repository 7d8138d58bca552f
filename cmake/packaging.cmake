# Installed like a Debian program: the executable in bin/, the data pack in
# share/vexilor/ (the data search looks there, relative to the executable),
# the manual page, and the licence and changelog in share/doc/vexilor/.
#   cmake --install build [--prefix P] [--strip]     cpack -G DEB (in build/)
include(GNUInstallDirs)

set(VEXILOR_PACKAGE_MAINTAINER "vexilor maintainers <maintainers@users.noreply.c-seed-f7172ce6.example>"
  CACHE STRING "The package's maintainer, \"name <address>\"")

install(TARGETS vexilor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${VEXILOR_DEFAULT_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vexilor)
if(VEXILOR_MANUAL_PAGE)
  install(FILES ${VEXILOR_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The licence in Debian's machine-readable copyright format.
set(doc ${CMAKE_BINARY_DIR}/doc)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
set(holder ${CMAKE_MATCH_1})
string(REGEX REPLACE "Copyright \\(c\\) [^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${doc}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: vexilor\n\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  " ${licence}\n")

# A Debian changelog with one entry for this build, dated by its commit.
set(changed "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%aD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT changed)
  string(TIMESTAMP changed "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
file(WRITE ${doc}/changelog
  "vexilor (${VEXILOR_VERSION_STRING}) unstable; urgency=medium\n\n"
  "  * vexilor ${VEXILOR_VERSION_STRING}; what changed for users is in the\n"
  "    project's CHANGELOG.md.\n\n"
  " -- ${VEXILOR_PACKAGE_MAINTAINER}  ${changed}\n")
add_custom_command(OUTPUT ${doc}/changelog.gz
  COMMAND gzip -9nkf ${doc}/changelog
  DEPENDS ${doc}/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${doc}/changelog.gz)
install(FILES ${doc}/copyright ${doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB: a package for Debian 12. The shared libraries' packages are
# found by dpkg-shlibdeps; Mesa's drivers are loaded at run time and the
# chooser reads DejaVu Sans, so those are named.
set(CPACK_PACKAGE_NAME vexilor)
set(CPACK_PACKAGE_VENDOR "the vexilor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running real-time audiovisual show")
set(CPACK_PACKAGE_DESCRIPTION
  "OpenGL scenes and full-screen pictures cut to a song, a little over three\n"
  "minutes long: a block scene seen through a feedback blur, two tunnels and\n"
  "block-field flights, in thirteen timed segments. A small window asks for\n"
  "the resolution, nine textures are synthesised behind a loading bar, and\n"
  "the show plays to its end, or until Esc.\n"
  "\n"
  "Without a display it renders single frames, a contact sheet of the whole\n"
  "show, or a video (with ffmpeg).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${VEXILOR_VERSION_STRING})
set(CPACK_PACKAGE_CONTACT ${VEXILOR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
