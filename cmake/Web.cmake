# The browser build's libraries (the `web` preset, Emscripten): the same targets the desktop
# build gets from Debian's packages, here from the prefix scripts/web/deps.sh fills with
# wasm builds of Debian's sources. Nothing comes from Emscripten's download ports.
set(FORGELAND_WEB_PREFIX "$ENV{FORGELAND_WEB_PREFIX}" CACHE PATH
    "Prefix of the wasm libraries (scripts/web/deps.sh prints it)")
if(NOT FORGELAND_WEB_PREFIX OR NOT EXISTS "${FORGELAND_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The web build needs its wasm libraries: run scripts/web.sh (or set "
                      "FORGELAND_WEB_PREFIX to the prefix scripts/web/deps.sh prints)")
endif()
# The toolchain searches only its own sysroot; the prefix joins it. Ours come first, so the
# sysroot's old SDL 1 headers never answer for <SDL.h>.
list(PREPEND CMAKE_FIND_ROOT_PATH "${FORGELAND_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${FORGELAND_WEB_PREFIX}")

find_package(SDL2 CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
foreach(lib SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

set(_web_include "${FORGELAND_WEB_PREFIX}/include")
# Header-only libraries: the desktop's Debian packages' headers, copied into the build
# folder at each configure (a package's update reaches this build too), so that the wasm
# build never puts the host's /usr/include on its path.
set(_web_headers "${CMAKE_BINARY_DIR}/headers")
foreach(item nlohmann glm CLI stb fast_float tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${item}")
    message(FATAL_ERROR "The web build needs /usr/include/${item}: scripts/web.sh installs its package")
  endif()
  file(COPY "/usr/include/${item}" DESTINATION "${_web_headers}")
endforeach()
foreach(pair "nlohmann_json::nlohmann_json" "glm::glm" "CLI11::CLI11")
  add_library(${pair} INTERFACE IMPORTED)
  set_target_properties(${pair} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_headers}")
endforeach()
# Threads: none. The pool runs its jobs on the main thread there (engine/tasks/ThreadPool).
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(forgeland_recast INTERFACE)
target_include_directories(forgeland_recast SYSTEM INTERFACE "${_web_include}/recastnavigation")
target_link_libraries(forgeland_recast INTERFACE
  "${FORGELAND_WEB_PREFIX}/lib/libDetourCrowd.a" "${FORGELAND_WEB_PREFIX}/lib/libDetour.a"
  "${FORGELAND_WEB_PREFIX}/lib/libRecast.a")
add_library(forgeland_stb INTERFACE)
target_include_directories(forgeland_stb SYSTEM INTERFACE "${_web_headers}/stb")
# fast_float: the floating-point from_chars the browser's libc++ lacks (engine/compat).
add_library(forgeland_fast_float INTERFACE)
target_include_directories(forgeland_fast_float SYSTEM INTERFACE "${_web_headers}")
# glTF models (libtinygltf-dev), compiled by the module that loads them, as on the desktop.
add_library(forgeland_tinygltf INTERFACE)
target_include_directories(forgeland_tinygltf SYSTEM INTERFACE "${_web_headers}")
target_link_libraries(forgeland_tinygltf INTERFACE forgeland_stb nlohmann_json::nlohmann_json)
target_compile_definitions(forgeland_tinygltf INTERFACE TINYGLTF_NO_STB_IMAGE_WRITE)

# GL: Emscripten's WebGL 2 functions, called directly; a stand-in of the loader's header
# keeps the renderer's code as it is on the desktop (platform/web/include/glad/gles2.h).
add_library(forgeland_gles INTERFACE)
target_include_directories(forgeland_gles INTERFACE ${CMAKE_SOURCE_DIR}/platform/web/include)

# Every object: C++ exceptions caught as on the desktop (a corrupt store, a bad scene file),
# and wasm tail calls, which clang 14 needs for the coroutines' symmetric transfer (a
# task resuming the one that awaited it); every current browser has them (docs/web.md).
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)
