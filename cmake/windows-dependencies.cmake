# The Windows side of the platform libraries, built by scripts/windows-deps.sh
# from Debian's source packages into one prefix each.
set(VEXILOR_SDL2_PREFIX "$ENV{VEXILOR_SDL2_PREFIX}" CACHE PATH "SDL2 built for Windows")
set(VEXILOR_MPG123_PREFIX "$ENV{VEXILOR_MPG123_PREFIX}" CACHE PATH "libmpg123 built for Windows")
set(VEXILOR_IMGUI_PREFIX "$ENV{VEXILOR_IMGUI_PREFIX}" CACHE PATH "Dear ImGui built for Windows")
foreach(prefix VEXILOR_SDL2_PREFIX VEXILOR_MPG123_PREFIX VEXILOR_IMGUI_PREFIX)
  if(NOT IS_DIRECTORY "${${prefix}}")
    message(FATAL_ERROR "${prefix} is not set to a folder (\"${${prefix}}\"): "
      "./build-windows.sh builds the Windows libraries and passes them on")
  endif()
endforeach()

find_package(SDL2 CONFIG REQUIRED PATHS ${VEXILOR_SDL2_PREFIX} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

add_library(vexilor_mpg123 STATIC IMPORTED)
set_target_properties(vexilor_mpg123 PROPERTIES
  IMPORTED_LOCATION ${VEXILOR_MPG123_PREFIX}/lib/libmpg123.a
  INTERFACE_INCLUDE_DIRECTORIES ${VEXILOR_MPG123_PREFIX}/include
  INTERFACE_LINK_LIBRARIES shlwapi)

add_library(vexilor_imgui STATIC IMPORTED)
set_target_properties(vexilor_imgui PROPERTIES
  IMPORTED_LOCATION ${VEXILOR_IMGUI_PREFIX}/lib/libimgui.a
  INTERFACE_INCLUDE_DIRECTORIES ${VEXILOR_IMGUI_PREFIX}/include/imgui
  INTERFACE_LINK_LIBRARIES "SDL2::SDL2-static;opengl32")
