# One ctest entry per test suite of a GoogleTest program: the cases of a suite share one
# process (a sanitized process costs far more to start than most cases take to run), and
# a failure still names its suite, and within it, its cases. The suites are listed when
# ctest starts, so a suite added to any program is run without configuring again.
#
#   vq_add_suite_tests(<target> [ENVIRONMENT <var=value>...] [TIMEOUT <seconds>])
function(vq_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 S "" "TIMEOUT" "ENVIRONMENT")
  if(NOT S_TIMEOUT)
    set(S_TIMEOUT 900)
  endif()
  # GTK's settings back end reads the environment on a thread of its own while cases set
  # and unset variables of theirs (glibc's environment is not thread-safe): the memory back
  # end starts no thread, and no case reads the desktop's settings.
  list(APPEND S_ENVIRONMENT "GSETTINGS_BACKEND=memory")
  # The person's own runtime folder is not the suites': a headless case given it would make
  # its single-instance socket there, which keeps a loop waiting that should end (the cases
  # that need one name their own).
  list(APPEND S_ENVIRONMENT "VQ_RUNTIME_DIR=")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  # The program's slowest suites and their seconds (tests/suite_seconds.txt), as ctest costs.
  set(seconds_file "${CMAKE_SOURCE_DIR}/tests/suite_seconds.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${seconds_file}")
  file(STRINGS "${seconds_file}" cost_lines REGEX "^${target}\\.")
  set(costs "")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^${target}\\.([A-Za-z0-9_/]+) ([0-9]+)$")
      string(APPEND costs "set(\"cost_${CMAKE_MATCH_1}\" ${CMAKE_MATCH_2})\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT "${script}" CONTENT "
set(prog \"$<TARGET_FILE:${target}>\")
if(NOT EXISTS \"\${prog}\")
  add_test(${target}.NOT_BUILT \"\${prog}\")
  return()
endif()
execute_process(COMMAND \"\${prog}\" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
  WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
if(NOT status EQUAL 0)
  # The program cannot even list its cases: one entry that fails and shows why.
  add_test(${target}.LIST \"\${prog}\" --gtest_list_tests)
  return()
endif()
${costs}string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
foreach(line IN LISTS lines)
  if(line MATCHES \"^([A-Za-z0-9_/]+)\\\\.( .*)?$\")
    set(suite \"\${CMAKE_MATCH_1}\")
    add_test(${target}.\${suite} \"\${prog}\" \"--gtest_filter=\${suite}.*\" --gtest_brief=1)
    set_tests_properties(${target}.\${suite} PROPERTIES
      ENVIRONMENT \"${S_ENVIRONMENT}\" TIMEOUT ${S_TIMEOUT}
      WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
    if(DEFINED \"cost_\${suite}\")
      set_tests_properties(${target}.\${suite} PROPERTIES COST \"\${cost_\${suite}}\")
    endif()
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
