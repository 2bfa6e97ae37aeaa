# The one set of warnings every target of ours compiles with; FORGELAND_WERROR (CI) makes
# them errors. Outside code (Dear ImGui's backends, the GL loader) is not ours and keeps its own.
option(FORGELAND_WERROR "Treat warnings as errors" OFF)
add_library(forgeland_warnings INTERFACE)
target_compile_options(forgeland_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  # GCC 12 warns of overlapping copies inside std::string's own inlined code at -O2 (its
  # bug 105329): nothing in our code to mend, and it would fail -Werror builds.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  $<$<BOOL:${FORGELAND_WERROR}>:-Werror>)
