# Precompiled headers. Most of what a source costs to compile is parsing the headers it
# includes (the standard library's above all), not making its code: a target parses its
# common headers once, into a precompiled header, and each of its sources starts from it
# (docs/ci.md has the figures). The libraries' header is measured with clang, the sanitized
# build's compiler; VQ_PCH=OFF builds them without, to check that every source includes
# what it uses.
set(vq_pch_default OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(vq_pch_default ON)
endif()
option(VQ_PCH "Compile the libraries on a precompiled header of the standard library" ${vq_pch_default})

# The standard headers most of the libraries' sources include.
set(VQ_LIBRARY_PCH_HEADERS <cstdint> <cstring> <cstdlib> <cstdio> <string> <vector> <algorithm>
    <map> <set> <memory> <functional> <utility>)

# vq_precompile(<target> <header>...): the target's C++ sources start from a precompiled
# header of those headers.
function(vq_precompile target)
  foreach(header IN LISTS ARGN)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  # A header restored from the compiler cache must not be refused for the date of a file
  # a new configure rewrote: clang writes no time stamp into it,
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
  # and ccache caches sources built on a precompiled header only when told not to hash
  # what such a header keeps (its time stamp).
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
  endif()
endfunction()

# Unity builds. A batch of sources compiled as one unit parses the headers they share once
# (docs/ci.md has the figures); their file-local names must then stay apart. VQ_UNITY=OFF
# compiles each source alone, which checks that each includes what it uses.
option(VQ_UNITY "Compile the libraries and the test programs in batches of sources" ON)
set(VQ_UNITY_BATCH_SIZE 12 CACHE STRING "Sources per unity batch")

# vq_unity(<target>): the target's sources are compiled in batches when VQ_UNITY is on.
function(vq_unity target)
  if(VQ_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VQ_UNITY_BATCH_SIZE})
  endif()
endfunction()
