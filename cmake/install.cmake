# What `cmake --install` and the Debian package put where.
include(GNUInstallDirs)
install(TARGETS ichijikansu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/ichijikansu.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Only the scalable icon: every desktop that reads the hicolor theme renders
# SVG at whatever size its menu asks for.
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/ichijikansu.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# ---- Debian package (`make package`: cpack -G DEB in the build folder) -------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ichijikansu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(ICHI_PACKAGE_MAINTAINER "ichijikansu maintainers <maintainers@ichijikansu.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${ICHI_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ICHI_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # ichijikansu_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classroom program: distance-time graphs of walkers and a bus")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"１次関数の利用 — Ａさん・Ｂさん・バスが公園と駅を結ぶ 4000 m の道を動き、
その道のりと時間の関係をグラフに描く、中学校数学の授業用ソフトです。
自動で進めるほか、「次」を押して１分ずつ進めることもできます。
.
A classroom program for the middle-school topic of using linear functions.
Walkers A and B and a shuttle bus move along a 4000 m road between a park
and a station while the program draws each one's distance against time:
steady motion gives a straight line, waiting a flat one, and where two
lines cross the travellers meet. Runs go by themselves or one minute at a
time, so a presenter remote's PageDown can step them.")

# The Japanese face is a dependency, not a recommendation: without it every
# caption turns into boxes.
set(ICHI_FONT_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk")
find_program(ICHI_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ICHI_DPKG_SHLIBDEPS)
  # Exact library versions from the libraries the program was linked with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${ICHI_FONT_DEPENDS})
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libstdc++6, libc6, ${ICHI_FONT_DEPENDS}")
endif()

include(CPack)
