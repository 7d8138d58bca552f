# The version a build carries, from what git says about its checkout.
#   cmake -DVERSION_SCRIPT=cmake/version.cmake -P version_cases.cmake
cmake_minimum_required(VERSION 3.25)
include(${VERSION_SCRIPT})

set(failures 0)
# base | tag describe | commits | hash | dirty | expected
set(cases
  "1.0.0||118|987a46a|FALSE|1.0.0+git118.987a46a"
  "1.0.0||5|1234567|FALSE|1.0.0+git5.1234567"
  "1.0.0||118|abcdef0|TRUE|1.0.0+git118.abcdef0.dirty"
  "1.0.0|v1.2.0-0-gabcdef1|130|abcdef1|FALSE|1.2.0"
  "1.0.0|v1.2.0-4-g0bcdef1|134|0bcdef1|FALSE|1.2.0+git134.0bcdef1"
  "1.0.0|v1.2-0-g0bcdef1|134|0bcdef1|TRUE|1.2.dirty"
  "1.0.0|release-4-g0bcdef1|134|0bcdef1|FALSE|1.0.0+git134.0bcdef1"
  "1.0.0|||||1.0.0")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 base)
  list(GET fields 1 describe)
  list(GET fields 2 count)
  list(GET fields 3 hash)
  list(GET fields 4 dirty)
  list(GET fields 5 expected)
  vexilor_compose_version(got "${base}" "${describe}" "${count}" "${hash}" "${dirty}")
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "version of '${case}': got ${got}, expected ${expected}")
  endif()
endforeach()

# dpkg must see a later commit as an upgrade of an earlier one.
find_program(DPKG dpkg)
if(DPKG)
  set(ordered 1.0.0+git99.fffffff 1.0.0+git118.987a46a 1.0.0+git119.0123456 1.2.0 1.2.0+git134.0bcdef1 1.3.0)
  list(LENGTH ordered n)
  math(EXPR last "${n} - 2")
  foreach(i RANGE ${last})
    math(EXPR j "${i} + 1")
    list(GET ordered ${i} older)
    list(GET ordered ${j} newer)
    execute_process(COMMAND ${DPKG} --compare-versions ${older} lt ${newer} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(SEND_ERROR "dpkg does not take ${newer} for newer than ${older}")
    endif()
  endforeach()
endif()
