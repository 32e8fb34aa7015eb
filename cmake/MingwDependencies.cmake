# What a MinGW-w64 cross build links, built for the target at configure time
# into one prefix in the build tree: Brotli from Debian's source package,
# GoogleTest from Debian's googletest sources, and nlohmann-json's headers
# linked in from the host package. Only this prefix is searched, never the
# host's include and library directories, whose headers would shadow MinGW's.
include(DebianSource)

set(VELINOR_MINGW_PREFIX ${CMAKE_BINARY_DIR}/_deps/mingw)
list(APPEND CMAKE_FIND_ROOT_PATH ${VELINOR_MINGW_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${VELINOR_MINGW_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${VELINOR_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Runs one step of a dependency's build; on failure shows its log and stops.
function(_velinor_mingw_step name log)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE ${log} ERROR_FILE ${log} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(READ ${log} output)
    message(FATAL_ERROR "Building ${name} for MinGW-w64 failed (${log}):\n${output}")
  endif()
endfunction()

# velinor_mingw_dependency(<name> <source dir> [<cache arguments>...])
# Configures, builds and installs a CMake project into the prefix with the
# cross toolchain, once per build tree.
function(velinor_mingw_dependency name source)
  set(build ${CMAKE_BINARY_DIR}/_deps/${name}-build)
  if(EXISTS ${build}/installed)
    return()
  endif()
  string(TIMESTAMP started "%s")
  message(STATUS "Building ${name} for MinGW-w64")
  _velinor_mingw_step(${name} ${build}-configure.log
    ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${CMAKE_GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${VELINOR_MINGW_PREFIX}
    ${ARGN})
  _velinor_mingw_step(${name} ${build}-build.log ${CMAKE_COMMAND} --build ${build} --parallel 2)
  _velinor_mingw_step(${name} ${build}-install.log ${CMAKE_COMMAND} --install ${build})
  file(TOUCH ${build}/installed)
  string(TIMESTAMP finished "%s")
  math(EXPR seconds "${finished} - ${started}")
  message(STATUS "Building ${name} for MinGW-w64 - done in ${seconds} s")
endfunction()

# nlohmann-json is header-only: its headers and package files are linked, not copied.
find_path(VELINOR_HOST_JSON_INCLUDE_DIR nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH)
set(host_json_config_dir ${VELINOR_HOST_JSON_INCLUDE_DIR}/../share/cmake/nlohmann_json)
if(NOT VELINOR_HOST_JSON_INCLUDE_DIR OR NOT EXISTS ${host_json_config_dir}/nlohmann_jsonConfig.cmake)
  message(FATAL_ERROR "nlohmann-json is missing on the build machine: install nlohmann-json3-dev")
endif()
file(MAKE_DIRECTORY ${VELINOR_MINGW_PREFIX}/include ${VELINOR_MINGW_PREFIX}/share/cmake)
file(CREATE_LINK ${VELINOR_HOST_JSON_INCLUDE_DIR}/nlohmann ${VELINOR_MINGW_PREFIX}/include/nlohmann
     SYMBOLIC)
file(CREATE_LINK ${host_json_config_dir} ${VELINOR_MINGW_PREFIX}/share/cmake/nlohmann_json SYMBOLIC)

debian_source(brotli brotli_source)
velinor_mingw_dependency(brotli ${CMAKE_CURRENT_LIST_DIR}/static-brotli
  -DBROTLI_SOURCE_DIR=${brotli_source})

if(VELINOR_BUILD_TESTS)
  set(googletest_source /usr/src/googletest)
  if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are missing in ${googletest_source}: install googletest")
  endif()
  velinor_mingw_dependency(googletest ${googletest_source} -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON)
  include(WineEmulator)
endif()
