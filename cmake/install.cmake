# What `cmake --install` and the Debian package put where.
include(GNUInstallDirs)
install(TARGETS ichijikansu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ichijikansu-print LIBRARY DESTINATION ${ICHI_PRINT_MODULE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/ichijikansu.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/ichijikansu.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The PNG renderings (app/CMakeLists.txt) beside the SVG:
# <datadir>/icons/hicolor/NxN/apps/ichijikansu.png.
if(ICHI_RSVG_CONVERT)
  foreach(size ${ICHI_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/ichijikansu.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

# /usr/share/doc/ichijikansu: the licence in Debian's machine-readable form,
# made from LICENSE, and the Debian changelog, compressed as Debian does.
set(ICHI_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/ichijikansu)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/data/changelog)

file(READ ${PROJECT_SOURCE_DIR}/LICENSE ichi_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" ichi_found "${ichi_license}")
set(ichi_holder ${CMAKE_MATCH_1})
string(FIND "${ichi_license}" "Permission is hereby granted" ichi_at)
if(NOT ichi_holder OR ichi_at LESS 0)
  message(FATAL_ERROR "LICENSE is not the MIT licence text this file expects")
endif()
string(SUBSTRING "${ichi_license}" ${ichi_at} -1 ichi_terms)
string(STRIP "${ichi_terms}" ichi_terms)
# Continuation lines start with a blank; an empty line is written " .".
string(REPLACE "\n\n" "\n.\n" ichi_terms "${ichi_terms}")
string(REPLACE "\n" "\n " ichi_terms "${ichi_terms}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ichijikansu
Comment: The MIT licence; Debian's name for this text is Expat.

Files: *
Copyright: ${ichi_holder}
License: Expat
 ${ichi_terms}
")

# The changelog's newest entry must be this version.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog ichi_top LIMIT_COUNT 1)
if(NOT ichi_top MATCHES "^ichijikansu \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog starts with '${ichi_top}'; add an entry for ${PROJECT_VERSION}")
endif()
find_program(ICHI_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${ICHI_GZIP} -9nkf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog
  COMMENT "changelog.gz" VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/changelog ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog VERBATIM)
add_custom_target(ichi_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${ICHI_DOC_DIR})

# The manual page, in English and in Japanese, compressed as Debian does:
# <mandir>/man1/ichijikansu.1.gz and <mandir>/ja/man1/ichijikansu.1.gz.
foreach(lang en ja)
  if(lang STREQUAL en)
    set(page ${PROJECT_SOURCE_DIR}/data/man/ichijikansu.1)
    set(dir ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    set(page ${PROJECT_SOURCE_DIR}/data/man/ichijikansu.${lang}.1)
    set(dir ${CMAKE_INSTALL_MANDIR}/${lang}/man1)
  endif()
  set(out ${CMAKE_BINARY_DIR}/man/${lang}/ichijikansu.1)
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/${lang}
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${out}
    COMMAND ${ICHI_GZIP} -9nf ${out}
    DEPENDS ${page} COMMENT "manual page (${lang})" VERBATIM)
  add_custom_target(ichi_man_${lang} ALL DEPENDS ${out}.gz)
  install(FILES ${out}.gz DESTINATION ${dir})
endforeach()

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
# Qt's own Japanese texts, for its file and print dialogs (app/qttranslation.cpp).
set(ICHI_QT_JAPANESE_DEPENDS "qt6-translations-l10n")
find_program(ICHI_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ICHI_DPKG_SHLIBDEPS)
  # Exact library versions from the libraries the program was linked with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ICHI_FONT_DEPENDS}, ${ICHI_QT_JAPANESE_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6svg6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libstdc++6, libc6, ${ICHI_FONT_DEPENDS}, ${ICHI_QT_JAPANESE_DEPENDS}")
endif()

include(CPack)
