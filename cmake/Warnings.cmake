# Every target of ours builds with these; third-party code does not.
function(vimo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
