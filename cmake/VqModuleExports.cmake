# cmake -DNM=<nm> -DOUTPUT=<prefix> -DMODULES=<module;...> -P VqModuleExports.cmake
#
# The platform's modules take the functions of the platform they use from the program that
# loads them. Writes <prefix>.list, the program's dynamic list of those functions, and
# <prefix>.ld, a linker script that asks for them, so that a program carries them even
# where none of its own code calls them. The platform is all C++: the C names a module
# needs (GTK, GLib, WebKit, GStreamer, libsoup, the sanitizers) are the libraries' own. Data
# in the global namespace has no mangled name and would not be listed: what a module reads
# of it is defined in a header.
set(symbols "")
foreach(module IN LISTS MODULES)
  execute_process(COMMAND ${NM} -D --undefined-only --format=just-symbols ${module}
                  OUTPUT_VARIABLE out RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot list the symbols ${module} needs")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  foreach(symbol IN LISTS lines)
    string(REGEX REPLACE "@.*$" "" symbol "${symbol}")
    # Ours, not the C++ library's.
    if(symbol MATCHES "^_Z" AND NOT symbol MATCHES
       "^_Z(N|NK)?(St|Sa|Si|So|9__gnu_cxx)|^_Z(TI|TS|TV)(St|N10__cxxabiv1)|^_Z(nw|na|dl|da)")
      list(APPEND symbols ${symbol})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
set(list "{\n")
set(script "")
foreach(symbol IN LISTS symbols)
  string(APPEND list "  ${symbol};\n")
  string(APPEND script "EXTERN(${symbol})\n")
endforeach()
string(APPEND list "};\n")
# Rewritten only when it changes, so that the programs are not linked again for nothing.
file(WRITE ${OUTPUT}.list.new "${list}")
file(WRITE ${OUTPUT}.ld.new "${script}")
foreach(kind list ld)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.${kind}.new ${OUTPUT}.${kind})
  file(REMOVE ${OUTPUT}.${kind}.new)
endforeach()
