# The optimised build, which the packages are made from, is hardened as
# Debian hardens its own programs (hardening-check in
# tests/install/check_hardening.sh looks at the result). The Debug build
# stays as it is: _FORTIFY_SOURCE needs optimisation and clashes with the
# sanitizers' own checks of the same calls.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
# Libraries as position-independent code, the programs as PIE (-pie at the
# link, which check_pie_supported enables), so their addresses are random.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(tarvo_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
add_compile_definitions($<${tarvo_optimised}:_FORTIFY_SOURCE=2>)
add_compile_options($<${tarvo_optimised}:-fstack-protector-strong>)
# Relocations read-only and every symbol bound at start, so the tables a
# stray write could redirect are out of reach once the program runs.
add_link_options($<${tarvo_optimised}:LINKER:-z,relro,-z,now>)
