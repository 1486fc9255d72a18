# What `cmake --install build --prefix P` puts in place: the two programs, the generated show where the
# player looks for it (P/share/lumavo), its menu entry and icons, the manual pages, vrn's bash completion
# and the documents. scripts/package.sh makes the Debian package from exactly this.
include(GNUInstallDirs)

install(TARGETS lumavo vrn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/lumavo.klx DESTINATION ${CMAKE_INSTALL_DATADIR}/lumavo)

set(resources ${PROJECT_SOURCE_DIR}/resources)
install(FILES ${resources}/lumavo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${resources}/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME lumavo.png)
foreach(size 16 24 32 48 128 256)
  install(FILES ${resources}/icons/lumavo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME lumavo.png)
endforeach()

configure_file(${resources}/lumavo.6 ${CMAKE_BINARY_DIR}/resources/lumavo.6 @ONLY)
install(FILES ${VRN_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/resources/lumavo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${VRN_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vrn)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${resources}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumavo)
