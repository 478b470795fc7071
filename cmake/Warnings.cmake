# Warnings for every target of the project; applied per target with zxmaze_warnings().
option(ZXMAZE_WARNINGS_AS_ERRORS "Make every warning an error (tools/test turns it on)" OFF)

function(zxmaze_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
  if(ZXMAZE_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
