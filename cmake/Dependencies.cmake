# Everything comes from Debian packages installed by scripts/setup.sh.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG QUIET)
find_package(SDL2_ttf CONFIG QUIET)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(CLI11 CONFIG QUIET)
find_package(Threads REQUIRED)

find_library(SDL2_MIXER_LIB NAMES SDL2_mixer SDL2_mixer-2.0 REQUIRED)
find_library(SDL2_TTF_LIB NAMES SDL2_ttf SDL2_ttf-2.0 REQUIRED)

# Recast/Detour ship no CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)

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

add_library(forgeland_deps INTERFACE)
target_include_directories(forgeland_deps SYSTEM INTERFACE ${RECAST_INCLUDE_DIR} ${STB_INCLUDE_DIR})
target_link_libraries(forgeland_deps INTERFACE
  SDL2::SDL2 ${SDL2_MIXER_LIB} ${SDL2_TTF_LIB}
  nlohmann_json::nlohmann_json glm::glm
  ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_CROWD_LIB}
  glad ${EGL_LIB} ${GLES_LIB} Threads::Threads)
if(TARGET CLI11::CLI11)
  target_link_libraries(forgeland_deps INTERFACE CLI11::CLI11)
endif()

# One target per outside library that brings none of its own, so each module links only
# the libraries it uses.
add_library(forgeland_recast INTERFACE)
target_include_directories(forgeland_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(forgeland_recast INTERFACE ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_CROWD_LIB})
add_library(forgeland_stb INTERFACE)
target_include_directories(forgeland_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
add_library(forgeland_gles INTERFACE)
target_link_libraries(forgeland_gles INTERFACE glad ${EGL_LIB} ${GLES_LIB})
add_library(forgeland_sdl_mixer INTERFACE)
target_link_libraries(forgeland_sdl_mixer INTERFACE SDL2::SDL2 ${SDL2_MIXER_LIB})
add_library(forgeland_sdl_ttf INTERFACE)
target_link_libraries(forgeland_sdl_ttf INTERFACE SDL2::SDL2 ${SDL2_TTF_LIB})
