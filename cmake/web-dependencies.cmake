# The web side of the platform libraries: SDL2, libmpg123 and Dear ImGui built
# for Emscripten by scripts/web-deps.sh from Debian's source packages, one
# prefix each; GL is the browser's WebGL 2, through Emscripten.
foreach(prefix VEXILOR_SDL2_PREFIX VEXILOR_MPG123_PREFIX VEXILOR_IMGUI_PREFIX)
  set(${prefix} "$ENV{${prefix}}" CACHE PATH "a library built for the web")
  if(NOT IS_DIRECTORY "${${prefix}}")
    message(FATAL_ERROR "${prefix} is not set to a folder (\"${${prefix}}\"): "
      "./build-web.sh builds the web libraries and passes them on")
  endif()
endforeach()
set(VEXILOR_WEB_DATA_DIR "" CACHE PATH "the data pack the page preloads (a native build's data/)")
if(NOT EXISTS "${VEXILOR_WEB_DATA_DIR}/song.mp3")
  message(FATAL_ERROR "VEXILOR_WEB_DATA_DIR (\"${VEXILOR_WEB_DATA_DIR}\") holds no data pack: "
    "./build-web.sh generates one with a native build and passes it on")
endif()

add_library(vexilor_sdl2 STATIC IMPORTED)
set_target_properties(vexilor_sdl2 PROPERTIES
  IMPORTED_LOCATION ${VEXILOR_SDL2_PREFIX}/lib/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${VEXILOR_SDL2_PREFIX}/include/SDL2)

add_library(vexilor_mpg123 STATIC IMPORTED)
set_target_properties(vexilor_mpg123 PROPERTIES
  IMPORTED_LOCATION ${VEXILOR_MPG123_PREFIX}/lib/libmpg123.a
  INTERFACE_INCLUDE_DIRECTORIES ${VEXILOR_MPG123_PREFIX}/include)

add_library(vexilor_imgui STATIC IMPORTED)
set_target_properties(vexilor_imgui PROPERTIES
  IMPORTED_LOCATION ${VEXILOR_IMGUI_PREFIX}/lib/libimgui.a
  INTERFACE_INCLUDE_DIRECTORIES ${VEXILOR_IMGUI_PREFIX}/include/imgui
  INTERFACE_LINK_LIBRARIES vexilor_sdl2)

# stb is header-only: the host's copy serves.
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# How the page's program is linked (src/CMakeLists.txt applies it to vexilor):
# - WebGL 2 only (the GL layer of platform/gl_es/ draws through OpenGL ES 3.0);
# - memory that grows, as texture synthesis needs it;
# - Asyncify, so that the show's loops keep their shape: every wait and every
#   present yields to the browser (SDL_Delay, SDL_GL_SwapWindow);
# - main runs when the page says so (callMain), after the start button's
#   click where there is one; the data pack and the chooser's fonts are
#   preloaded into the page's file system at /data and where the chooser
#   looks for them.
set(VEXILOR_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(VEXILOR_WEB_LINK_OPTIONS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144
  # SDL's own build, not Emscripten's port: the JavaScript helpers its audio
  # calls (Web Audio resumed on the viewer's first input) are asked for as
  # the port would, from a file (their names start with a dollar sign, which
  # no shell or make must see).
  -sUSE_SDL=0 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web-library-functions.json
  -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['callMain']"
  # SHELL: keeps each flag with its value (CMake drops repeated flags).
  "SHELL:--preload-file ${VEXILOR_WEB_DATA_DIR}@/data"
  "SHELL:--preload-file ${VEXILOR_WEB_FONT_DIR}/DejaVuSans.ttf@${VEXILOR_WEB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${VEXILOR_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@${VEXILOR_WEB_FONT_DIR}/DejaVuSans-Bold.ttf")
