# Fails when a screen source reaches the OS itself instead of through the
# platform layer: a message box, a file or folder, a process, a desktop service.
# Tests swap the platform's services for fakes, so a screen that goes around
# them could open a real dialog, read a real file or start a real program.
file(GLOB_RECURSE sources "${SCREENS_DIR}/*.cpp" "${SCREENS_DIR}/*.h")
set(rules
  "QMessageBox|messages through the platform's MessageService"
  "QFile|files through the platform layer"
  "QSaveFile|files through the platform layer"
  "QTemporaryFile|files through the platform layer"
  "QDir|folders through the platform layer"
  "QProcess|programs through the platform layer"
  "QDesktopServices|web pages and desktop services through the platform layer"
  "fstream|files through the platform layer"
  "fopen|files through the platform layer"
  "(^|[^A-Za-z0-9_])system[ \t]*\\(|programs through the platform layer"
  "popen[ \t]*\\(|programs through the platform layer")
set(report "")
foreach(source IN LISTS sources)
  foreach(rule IN LISTS rules)
    string(FIND "${rule}" "|" bar REVERSE)
    string(SUBSTRING "${rule}" 0 ${bar} pattern)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${rule}" ${start} -1 remedy)
    file(STRINGS "${source}" hits REGEX "${pattern}")
    foreach(hit IN LISTS hits)
      string(STRIP "${hit}" hit)
      if(hit STREQUAL "")
        continue()
      endif()
      string(APPEND report "\n${source}: ${hit}  (screens reach ${remedy})")
    endforeach()
  endforeach()
endforeach()
if(report)
  message(FATAL_ERROR "Screens must reach the OS through src/platform:${report}")
endif()
message(STATUS "screens in ${SCREENS_DIR} reach the OS only through the platform layer")
