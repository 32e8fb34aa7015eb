# Runs the cross-built Windows executables of the tests under Wine, in a
# private prefix inside the build tree, so that a fresh machine needs nothing
# prepared and the user's own prefix is never touched. Console programs only:
# no display is needed. The emulator is what test discovery and CTest call.
find_program(VELINOR_WINE wine REQUIRED)
find_program(VELINOR_WINESERVER wineserver REQUIRED)

set(VELINOR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# mscoree and mshtml off: otherwise creating the prefix asks to install Mono and Gecko.
set(velinor_wine_dll_overrides "mscoree,mshtml=")

if(NOT EXISTS ${VELINOR_WINE_PREFIX}/system.reg)
  message(STATUS "Creating the Wine prefix ${VELINOR_WINE_PREFIX}")
  string(TIMESTAMP started "%s")
  set(environment WINEPREFIX=${VELINOR_WINE_PREFIX} WINEDEBUG=-all
                  WINEDLLOVERRIDES=${velinor_wine_dll_overrides})
  # Output to a file: Wine's background processes would hold a pipe open.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${environment} ${VELINOR_WINE} wineboot --init
    OUTPUT_FILE ${VELINOR_WINE_PREFIX}.log ERROR_FILE ${VELINOR_WINE_PREFIX}.log)
  # The registry is on disk once the server has ended.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment} ${VELINOR_WINESERVER} --wait
    OUTPUT_QUIET ERROR_QUIET)
  if(NOT EXISTS ${VELINOR_WINE_PREFIX}/system.reg)
    file(READ ${VELINOR_WINE_PREFIX}.log output)
    message(FATAL_ERROR "Wine did not create its prefix in ${VELINOR_WINE_PREFIX}:\n${output}")
  endif()
  string(TIMESTAMP finished "%s")
  math(EXPR seconds "${finished} - ${started}")
  message(STATUS "Creating the Wine prefix - done in ${seconds} s")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
