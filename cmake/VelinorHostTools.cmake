# The generators under tools/ run on the build machine. A native build builds
# them with everything else. A cross build builds them once more from this same
# tree with the build machine's compiler, as a project of its own in
# <build>/host-tools, and imports them under the same target names, so that the
# generation rules read alike in both builds.
set(VELINOR_GENERATORS context_gen embed_files ico_to_rgba)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(VELINOR_HOST_TOOLS_BIN ${CMAKE_BINARY_DIR}/host-tools/bin)
  list(TRANSFORM VELINOR_GENERATORS PREPEND ${VELINOR_HOST_TOOLS_BIN}/
       OUTPUT_VARIABLE velinor_generator_paths)
  ExternalProject_Add(velinor_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/host-tools
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      -DVELINOR_BACKEND=none
      -DVELINOR_BUILD_TESTS=OFF
      -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${VELINOR_HOST_TOOLS_BIN}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 2 --target ${VELINOR_GENERATORS}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${velinor_generator_paths}
    INSTALL_COMMAND "")
endif()

# velinor_generator(<name> SOURCES <files> LIBS <targets>)
# The generator <name>, one of VELINOR_GENERATORS, as a program for the build machine.
function(velinor_generator name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT name IN_LIST VELINOR_GENERATORS)
    message(FATAL_ERROR "Add ${name} to VELINOR_GENERATORS so a cross build builds it for the host")
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${VELINOR_HOST_TOOLS_BIN}/${name})
    add_dependencies(${name} velinor_host_tools)
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    velinor_warnings(${name})
  endif()
endfunction()
