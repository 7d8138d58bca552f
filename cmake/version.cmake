# The version the program and its package carry.
#
# vexilor_compose_version(OUT BASE TAG_DESCRIBE COUNT HASH DIRTY)
#   BASE: the project's version; TAG_DESCRIBE: `git describe --tags --long
#   --match "v[0-9]*"` ("v1.2.0-4-gabc1234"), empty when no tag names a
#   version; COUNT: the commits up to HEAD; HASH: HEAD's short hash; DIRTY:
#   true when the checkout has uncommitted changes.
# On a version tag: that version ("1.2.0"). Elsewhere the nearest tag's
# version, else BASE, then "+git<COUNT>.<HASH>" ("1.0.0+git118.987a46a"), so a
# later commit sorts after an earlier one for dpkg. A hash alone is never taken
# for a version, even when it starts with a digit.
function(vexilor_compose_version out base tag_describe count hash dirty)
  set(version ${base})
  set(on_tag FALSE)
  if(tag_describe MATCHES "^v([0-9]+(\\.[0-9]+)*)-([0-9]+)-g[0-9a-f]+$")
    set(version ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_3 EQUAL 0)
      set(on_tag TRUE)
    endif()
  endif()
  if(NOT on_tag AND count MATCHES "^[0-9]+$" AND hash MATCHES "^[0-9a-f]+$")
    string(APPEND version "+git${count}.${hash}")
  endif()
  if(dirty)
    string(APPEND version ".dirty")
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

# vexilor_version_from_git(OUT BASE SOURCE_DIR): the above for the checkout at
# SOURCE_DIR, or BASE outside a git checkout.
function(vexilor_version_from_git out base source_dir)
  set(${out} ${base} PARENT_SCOPE)
  find_package(Git QUIET)
  if(NOT GIT_FOUND OR NOT EXISTS ${source_dir}/.git)
    return()
  endif()
  macro(vexilor_git var)
    execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE ${var} RESULT_VARIABLE ${var}_result OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT ${var}_result EQUAL 0)
      set(${var} "")
    endif()
  endmacro()
  vexilor_git(hash rev-parse --short HEAD)
  if(NOT hash)
    return()
  endif()
  vexilor_git(count rev-list --count HEAD)
  vexilor_git(tag_describe describe --tags --long --match "v[0-9]*")
  vexilor_git(status status --porcelain --untracked-files=no)
  set(dirty FALSE)
  if(status)
    set(dirty TRUE)
  endif()
  vexilor_compose_version(version ${base} "${tag_describe}" "${count}" ${hash} ${dirty})
  set(${out} ${version} PARENT_SCOPE)
endfunction()
