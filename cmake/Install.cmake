# The game as an installed program, for `cmake --install` to any prefix and for the
# Debian package (`cpack -G DEB` in the build folder):
#   bin/forgeland
#   share/forgeland/assets/          the game's data
#   share/forgeland/java/            the JVM bridge's jars (when a JDK built them)
#   share/applications/forgeland.desktop, share/icons/hicolor/128x128/apps/forgeland.png
# The program finds the rest from its own place (app/InstallLayout.h), so the prefix can
# be anything and moved afterwards. Keep these folders in step with InstallLayout.cpp.
install(TARGETS forgeland RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/forgeland/assets)
install(FILES ${CMAKE_SOURCE_DIR}/platform/desktop/forgeland.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/platform/desktop/forgeland.png DESTINATION share/icons/hicolor/128x128/apps)
if(TARGET forgeland_jni_support_jar)
  install_jar(forgeland_jni_support_jar DESTINATION share/forgeland/java)
  install_jar(forgeland_bridge_standin_jar DESTINATION share/forgeland/java)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME forgeland)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Forgeland team <team@forgeland.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D game: collect, build, arm and win")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # forgeland_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The software renderer and the JVM the bridge stand-in runs on are optional.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "default-jre-headless")
include(CPack)
