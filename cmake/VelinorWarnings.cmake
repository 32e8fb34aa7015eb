# Warnings for the project's own targets.
function(velinor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    # Designated initializers leave the other members at their defaults on purpose.
    -Wno-missing-field-initializers)
endfunction()
