# The browser build's program and page: forgeland.js, .wasm and .data (the assets), and the
# page around them (platform/web), all in the build folder, which is what gets served.
add_executable(forgeland app/web/WebMain.cpp)
target_link_libraries(forgeland PRIVATE forgeland_app forgeland_java_web nlohmann_json::nlohmann_json forgeland_warnings)
target_compile_definitions(forgeland_app PUBLIC FORGELAND_SOURCE_ASSETS="/assets")
set(FORGELAND_WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)
set_target_properties(forgeland PROPERTIES SUFFIX ".js")
target_link_options(forgeland PRIVATE
  -sENVIRONMENT=web
  -sUSE_SDL=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_forgeland_back,_forgeland_bridge_deliver,_forgeland_bridge_release
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
  -lidbfs.js
  "SHELL:--pre-js ${FORGELAND_WEB_DIR}/pre.js"
  "SHELL:--pre-js ${FORGELAND_WEB_DIR}/bridge-standin.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file *LICENSE*")
set_property(TARGET forgeland APPEND PROPERTY LINK_DEPENDS
  ${FORGELAND_WEB_DIR}/pre.js ${FORGELAND_WEB_DIR}/bridge-standin.js)

# The page: copied beside the program; sw.js gets a cache name made of the files' digests,
# so a new build replaces the cached one on the next visit.
file(GLOB FORGELAND_PAGE_FILES CONFIGURE_DEPENDS ${FORGELAND_WEB_DIR}/*.html ${FORGELAND_WEB_DIR}/forgeland-page.js
  ${FORGELAND_WEB_DIR}/sw.js ${FORGELAND_WEB_DIR}/manifest.webmanifest ${FORGELAND_WEB_DIR}/icons/*.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR} -DWEB_DIR=${FORGELAND_WEB_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/WebPageFiles.cmake
  DEPENDS forgeland $<TARGET_FILE:forgeland> ${FORGELAND_PAGE_FILES} ${CMAKE_SOURCE_DIR}/cmake/WebPageFiles.cmake
  COMMENT "Laying out the page in ${CMAKE_BINARY_DIR}"
  VERBATIM)
add_custom_target(forgeland_page ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)
