# The generators under tools/ run on the build machine. A native build builds
# them with everything else. A cross build builds them once more from this same
# tree with the build machine's compiler, as a project of its own in
# <build>/host-tools, and imports them under the same target names, so that the
# generation rules read alike in both builds.
set(VELINOR_GENERATORS context_gen embed_files ico_to_rgba icon_theme win_resources)
# Host programs with which a cross build's tests check what it built.
set(VELINOR_HOST_CHECKS pe_resources_check)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(VELINOR_HOST_TOOLS_BIN ${CMAKE_BINARY_DIR}/host-tools/bin)
  set(velinor_host_programs ${VELINOR_GENERATORS})
  set(velinor_host_checks OFF)
  if(VELINOR_BUILD_TESTS AND VELINOR_BACKEND STREQUAL "win32")
    set(velinor_host_checks ON)
    list(APPEND velinor_host_programs ${VELINOR_HOST_CHECKS})
  endif()
  list(TRANSFORM velinor_host_programs PREPEND ${VELINOR_HOST_TOOLS_BIN}/
       OUTPUT_VARIABLE velinor_host_program_paths)
  ExternalProject_Add(velinor_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/host-tools
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      -DVELINOR_BACKEND=none
      -DVELINOR_BUILD_TESTS=OFF
      -DVELINOR_BUILD_HOST_CHECKS=${velinor_host_checks}
      -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${VELINOR_HOST_TOOLS_BIN}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 2 --target ${velinor_host_programs}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${velinor_host_program_paths}
    INSTALL_COMMAND "")
  # The checks go by the same target names as in a native build.
  if(velinor_host_checks)
    foreach(check IN LISTS VELINOR_HOST_CHECKS)
      add_executable(${check} IMPORTED GLOBAL)
      set_target_properties(${check} PROPERTIES IMPORTED_LOCATION ${VELINOR_HOST_TOOLS_BIN}/${check})
      add_dependencies(${check} velinor_host_tools)
    endforeach()
  endif()
endif()

# velinor_generator(<program> LIBRARY <library> SOURCES <files> [LIBS <targets>] [FOR_TARGET])
# A generator's work as a library, which its unit tests link, and the program
# around it (main.cpp beside the caller), linked against LIBS. <program> must be
# one of VELINOR_GENERATORS. A cross build imports the host-built program and
# leaves the library out (its dependencies are often host-only), unless
# FOR_TARGET says the target's tests link it too.
function(velinor_generator program)
  cmake_parse_arguments(ARG "FOR_TARGET" "LIBRARY" "SOURCES;LIBS" ${ARGN})
  if(NOT program IN_LIST VELINOR_GENERATORS)
    message(FATAL_ERROR "Add ${program} to VELINOR_GENERATORS so a cross build builds it for the host")
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_executable(${program} IMPORTED GLOBAL)
    set_target_properties(${program} PROPERTIES IMPORTED_LOCATION ${VELINOR_HOST_TOOLS_BIN}/${program})
    add_dependencies(${program} velinor_host_tools)
    if(NOT ARG_FOR_TARGET)
      return()
    endif()
  endif()

  add_library(${ARG_LIBRARY} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_LIBRARY} PUBLIC ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(${ARG_LIBRARY} PUBLIC shell_base PRIVATE velinor_generated_output ${ARG_LIBS})
  velinor_warnings(${ARG_LIBRARY})
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()

  add_executable(${program} main.cpp)
  target_link_libraries(${program} PRIVATE ${ARG_LIBRARY} velinor_generated_output)
  velinor_warnings(${program})
endfunction()
