# debian_source(<package> <out_var>)
# Fetches and unpacks the Debian source package <package> of the machine's own
# release into the build tree and sets <out_var> to its unpacked tree. apt runs
# with a private configuration (its own source list with a deb-src entry, its own
# state and cache) so the system's sources and lists stay as they are.
function(debian_source package out_var)
  set(root ${CMAKE_BINARY_DIR}/_deps/debian-source)
  set(unpacked ${root}/${package})
  # Names the unpacked tree once fetching and unpacking have both finished.
  set(stamp ${unpacked}.tree)
  if(NOT EXISTS ${stamp})
    _debian_source_fetch(${package} ${root} ${unpacked})
    file(GLOB tree LIST_DIRECTORIES true ${unpacked}/${package}-*)
    if(NOT IS_DIRECTORY "${tree}")
      message(FATAL_ERROR "apt-get source ${package} unpacked no single tree into ${unpacked}")
    endif()
    file(WRITE ${stamp} ${tree})
  endif()
  file(READ ${stamp} tree)
  set(${out_var} ${tree} PARENT_SCOPE)
endfunction()

function(_debian_source_fetch package root unpacked)
  find_program(VELINOR_APT_GET apt-get REQUIRED)
  find_program(VELINOR_DPKG_SOURCE dpkg-source)
  if(NOT VELINOR_DPKG_SOURCE)
    message(FATAL_ERROR "apt-get source needs dpkg-source: install dpkg-dev (scripts/setup.sh does)")
  endif()

  # The archive that serves the machine's release, as its own sources name it (read from
  # the sources alone, so that it needs no earlier apt-get update).
  file(STRINGS /etc/os-release codename_line REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" codename "${codename_line}")
  execute_process(
    COMMAND ${VELINOR_APT_GET} --no-release-info indextargets --format "$(SITE) $(RELEASE)"
            "Created-By: Packages"
    OUTPUT_VARIABLE targets RESULT_VARIABLE status)
  string(REGEX MATCH "[^\n ]+ ${codename}(\n|$)" entry "${targets}")
  if(NOT status EQUAL 0 OR NOT codename OR NOT entry)
    message(FATAL_ERROR "No apt source of this machine serves its release '${codename}' "
                        "to fetch the source of ${package} from:\n${targets}")
  endif()
  string(REGEX REPLACE " .*" "" site "${entry}")

  file(REMOVE_RECURSE ${root}/apt ${unpacked})
  file(MAKE_DIRECTORY ${root}/apt/sources.list.d ${root}/apt/state/lists/partial
                      ${root}/apt/cache/archives/partial ${unpacked})
  file(WRITE ${root}/apt/sources.list "deb-src ${site} ${codename} main\n")
  # The private tree belongs to whoever configures, so apt fetches without its sandbox user.
  set(apt ${VELINOR_APT_GET} -q
    -o Dir::Etc::SourceList=${root}/apt/sources.list
    -o Dir::Etc::SourceParts=${root}/apt/sources.list.d
    -o Dir::State=${root}/apt/state
    -o Dir::Cache=${root}/apt/cache
    -o Debug::NoLocking=true
    -o APT::Sandbox::User=root)

  message(STATUS "Fetching the Debian source of ${package} (${codename})")
  string(TIMESTAMP started "%s")
  execute_process(COMMAND ${apt} update
    OUTPUT_FILE ${root}/apt/update.log ERROR_FILE ${root}/apt/update.log RESULT_VARIABLE status)
  if(status EQUAL 0)
    execute_process(COMMAND ${apt} source ${package}
      WORKING_DIRECTORY ${unpacked}
      OUTPUT_FILE ${root}/apt/source.log ERROR_FILE ${root}/apt/source.log RESULT_VARIABLE status)
    set(log ${root}/apt/source.log)
  else()
    set(log ${root}/apt/update.log)
  endif()
  if(NOT status EQUAL 0)
    file(READ ${log} output)
    message(FATAL_ERROR "Fetching the Debian source of ${package} from ${site} failed:\n${output}")
  endif()
  string(TIMESTAMP finished "%s")
  math(EXPR seconds "${finished} - ${started}")
  message(STATUS "Fetching the Debian source of ${package} - done in ${seconds} s")
endfunction()
