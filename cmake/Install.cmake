# What `cmake --install` puts where, on the usual Linux layout (GNUInstallDirs):
#   bin/quillon, bin/quillon-bank
#   share/quillon/data/    the shipped stores test.dat and score.dat (built from
#                          data/banks/sw and data/banks/jj, both subjects, at
#                          build time) and the answer sounds;
#                          owned by the installer, copied to the learner's data folder at the first start
#   share/applications/    the menu entry; share/metainfo/ its AppStream record
#   share/icons/hicolor/   the icon, scalable and as PNGs from 16 to 256 pixels

set(QUILLON_APP_ID example.quillon.Quillon)
set(QUILLON_RELEASE_DATE 2026-12-13)
set(QUILLON_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)

install(TARGETS quillon quillon-bank RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The shipped stores, built by the bank tool from the committed sources of
# both subjects; the first (初级会计实务) is the one chosen at the first start.
set(QUILLON_SHIPPED_DATA ${CMAKE_BINARY_DIR}/shipped/data)
set(QUILLON_SUBJECT_SOURCES ${PROJECT_SOURCE_DIR}/data/banks/sw ${PROJECT_SOURCE_DIR}/data/banks/jj)
file(GLOB_RECURSE QUILLON_SHIPPED_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/banks/sw/*
     ${PROJECT_SOURCE_DIR}/data/banks/jj/*)
add_custom_command(
  OUTPUT ${QUILLON_SHIPPED_DATA}/test.dat ${QUILLON_SHIPPED_DATA}/score.dat
  # A build step, not a test: a sanitizer build of the tool must not fail it on a leak report.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:quillon-bank> build ${QUILLON_SUBJECT_SOURCES} ${QUILLON_SHIPPED_DATA} --force
  DEPENDS quillon-bank ${QUILLON_SHIPPED_SOURCES}
  COMMENT "Building the shipped stores into ${QUILLON_SHIPPED_DATA}"
  VERBATIM)
add_custom_target(shipped_stores ALL DEPENDS ${QUILLON_SHIPPED_DATA}/test.dat ${QUILLON_SHIPPED_DATA}/score.dat)

set(QUILLON_SHIPPED_FILE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${QUILLON_SHIPPED_DATA}/test.dat ${QUILLON_SHIPPED_DATA}/score.dat
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data/mc1.wav ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data/mc2.wav
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quillon/data PERMISSIONS ${QUILLON_SHIPPED_FILE})

# Desktop integration.
configure_file(${QUILLON_DESKTOP_DIR}/${QUILLON_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${QUILLON_APP_ID}.metainfo.xml @ONLY)
install(FILES ${QUILLON_DESKTOP_DIR}/${QUILLON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${QUILLON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUILLON_DESKTOP_DIR}/quillon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The PNG sizes are drawn from the SVG with rsvg-convert (librsvg2-bin).
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(QUILLON_ICON_DIR ${CMAKE_BINARY_DIR}/desktop/icons)
  set(QUILLON_ICON_PNGS)
  foreach(side 16 22 24 32 48 64 128 256)
    set(png ${QUILLON_ICON_DIR}/${side}x${side}/apps/quillon.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLON_ICON_DIR}/${side}x${side}/apps
      COMMAND ${RSVG_CONVERT} --width ${side} --height ${side} --output ${png} ${QUILLON_DESKTOP_DIR}/quillon.svg
      DEPENDS ${QUILLON_DESKTOP_DIR}/quillon.svg
      VERBATIM)
    list(APPEND QUILLON_ICON_PNGS ${png})
  endforeach()
  add_custom_target(desktop_icons ALL DEPENDS ${QUILLON_ICON_PNGS})
  install(DIRECTORY ${QUILLON_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
else()
  message(WARNING "rsvg-convert (Debian package librsvg2-bin) not found: only the scalable icon is installed")
endif()
