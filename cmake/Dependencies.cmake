# The browser build (the `web` preset) gets the same targets from its own wasm prefix.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
  return()
endif()

# Everything comes from Debian packages installed by scripts/setup.sh.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)  # libsdl2-mixer-dev
find_package(SDL2_ttf CONFIG REQUIRED)    # libsdl2-ttf-dev
find_package(nlohmann_json 3 REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)       # libcli11-dev
find_package(Threads REQUIRED)

# The SDL_mixer and SDL_ttf configs say "found" even when the shared library is missing,
# and then define no target: stop here rather than at the link.
foreach(lib SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    message(FATAL_ERROR "${lib}: its CMake config was found (${${lib}_DIR}) but not the shared "
                        "library it names; reinstall the Debian package (scripts/setup.sh lists it)")
  endif()
endforeach()

# Recast/Detour ship no CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
# glTF models: the header-only library, compiled into the model module (libtinygltf-dev).
find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h REQUIRED)

find_library(EGL_LIB EGL REQUIRED)
find_library(GLES_LIB GLESv2 REQUIRED)

# The GL loader is generated at build time, never downloaded.
find_program(GLAD_EXECUTABLE glad REQUIRED)
set(GLAD_OUT ${CMAKE_BINARY_DIR}/glad)
add_custom_command(
  OUTPUT ${GLAD_OUT}/src/gles2.c ${GLAD_OUT}/include/glad/gles2.h
  COMMAND ${GLAD_EXECUTABLE} --api gles2=3.0 --reproducible --quiet --out-path ${GLAD_OUT} c
  COMMENT "Generating the OpenGL ES 3.0 loader"
  VERBATIM)
add_library(glad STATIC ${GLAD_OUT}/src/gles2.c)
target_include_directories(glad PUBLIC ${GLAD_OUT}/include)
set_target_properties(glad PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Each module links only the outside libraries it uses. Recast/Detour, stb, tinygltf and GLES bring
# no CMake target of their own, so they get one here.
add_library(forgeland_recast INTERFACE)
target_include_directories(forgeland_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(forgeland_recast INTERFACE ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_CROWD_LIB})
add_library(forgeland_stb INTERFACE)
target_include_directories(forgeland_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
# The desktop's standard library parses floating-point numbers itself (engine/compat).
add_library(forgeland_fast_float INTERFACE)
add_library(forgeland_tinygltf INTERFACE)
target_include_directories(forgeland_tinygltf SYSTEM INTERFACE ${TINYGLTF_INCLUDE_DIR})
target_link_libraries(forgeland_tinygltf INTERFACE forgeland_stb nlohmann_json::nlohmann_json)
# Every file that includes it must see the same class: the loader never writes images.
target_compile_definitions(forgeland_tinygltf INTERFACE TINYGLTF_NO_STB_IMAGE_WRITE)
add_library(forgeland_gles INTERFACE)
target_link_libraries(forgeland_gles INTERFACE glad ${EGL_LIB} ${GLES_LIB})
