# Runs the cross-built Windows executables of the tests under Wine, in a
# private prefix inside the build tree, so that a fresh machine needs nothing
# prepared and the user's own prefix is never touched. Console programs only:
# no display is needed. The emulator is what CTest and test discovery call.
find_program(VELINOR_WINE wine REQUIRED)
find_program(VELINOR_WINESERVER wineserver REQUIRED)

set(VELINOR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# mscoree and mshtml off: otherwise creating the prefix asks to install Mono and Gecko.
set(velinor_wine_environment
  WINEPREFIX=${VELINOR_WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)

if(NOT EXISTS ${VELINOR_WINE_PREFIX}/system.reg)
  message(STATUS "Creating the Wine prefix ${VELINOR_WINE_PREFIX}")
  string(TIMESTAMP started "%s")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${velinor_wine_environment}
            ${VELINOR_WINE} wineboot --init
    COMMAND_ERROR_IS_FATAL ANY
    OUTPUT_QUIET ERROR_QUIET)
  # wineboot returns before the prefix is written out; the server ends when it is.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${velinor_wine_environment} ${VELINOR_WINESERVER} --wait
    OUTPUT_QUIET ERROR_QUIET)
  if(NOT EXISTS ${VELINOR_WINE_PREFIX}/system.reg)
    message(FATAL_ERROR "Wine did not create its prefix in ${VELINOR_WINE_PREFIX}")
  endif()
  string(TIMESTAMP finished "%s")
  math(EXPR seconds "${finished} - ${started}")
  message(STATUS "Creating the Wine prefix - done in ${seconds} s")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${velinor_wine_environment} ${VELINOR_WINE})
