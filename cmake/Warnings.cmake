# The one set of warnings every target of ours compiles with; FORGELAND_WERROR (CI) makes
# them errors. Outside code (Dear ImGui's backends, the GL loader) is not ours and keeps its own.
option(FORGELAND_WERROR "Treat warnings as errors" OFF)
add_library(forgeland_warnings INTERFACE)
target_compile_options(forgeland_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  $<$<BOOL:${FORGELAND_WERROR}>:-Werror>)
