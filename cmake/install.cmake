# What `cmake --install` and the Debian package put where.
include(GNUInstallDirs)
install(TARGETS ichijikansu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
