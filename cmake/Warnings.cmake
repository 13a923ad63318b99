# Every target of ours builds with these; third-party code does not.
# Warnings are errors only where the project checks itself (the test command
# and CI turn VIMO_WERROR on): a user's or a distribution's build with a newer
# compiler that warns about something new still builds.
option(VIMO_WERROR "Treat warnings in the project's own code as errors" OFF)
# -Wshadow: a name that hides another in an outer scope is read as the wrong one.
function(vimo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow $<$<BOOL:${VIMO_WERROR}>:-Werror>)
endfunction()
