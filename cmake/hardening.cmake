# Hardening, as Debian builds its packages, for every target: the stack
# protector on functions with arrays or addresses taken, position-independent
# executables, relocations made read-only and all bound at start (so the
# tables of addresses cannot be overwritten later), and in optimised builds
# the C library's checked versions of its string and memory functions
# (they need optimisation to see the sizes, and are left to the sanitizers
# in a sanitizer build). Relative relocations are packed where the linker
# can (DT_RELR): the start-up then reads a few hundred bytes of them
# instead of tens of kilobytes.
# Every object is compiled as for an executable (-fPIE, not the -fPIC that
# CMake would give the static libraries, which makes calls between them go
# through tables): nothing of the project is a shared library.
include(CheckLinkerFlag)
add_compile_options(-fPIE -fstack-protector-strong)
add_link_options(-pie -Wl,-z,relro,-z,now)
check_linker_flag(CXX -Wl,-z,pack-relative-relocs VANTRELO_HAVE_PACKED_RELOCS)
if(VANTRELO_HAVE_PACKED_RELOCS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
if(NOT VANTRELO_SANITIZE)
  set(optimised $<NOT:$<CONFIG:Debug>>)
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
endif()
# As Debian's reproducible builds do, the build folder's path is kept out of
# the objects (the debug information names it, and the build ID is a hash
# over it), so one tree built in two folders gives the same programs.
add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
