# The application configuration as the packaging reads it at configure time.
# Including this reads the file into `velinor_config_json` and makes CMake
# configure again when it changes.
set(velinor_config_file ${PROJECT_SOURCE_DIR}/config/velinor.conf.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velinor_config_file})
file(READ ${velinor_config_file} velinor_config_json)

# velinor_config_text(<variable> <json-key>...): a text of the configuration.
function(velinor_config_text variable)
  string(JSON value ERROR_VARIABLE error GET "${velinor_config_json}" ${ARGN})
  if(error)
    message(FATAL_ERROR "${velinor_config_file}: ${error}")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
