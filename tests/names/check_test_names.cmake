# Lists every test with `ctest -N` in the working directory and fails, naming each test
# at fault, when a name holds a printed value (GoogleTest's "16-byte object <00-00 ...>",
# a pointer, a "# GetParam() = " comment), ends in a bare case number (a parameterised
# suite without a name generator), or runs longer than kLongest characters.
# Usage: cmake -DCTEST=<ctest> -P check_test_names.cmake
set(kLongest 110)

execute_process(COMMAND ${CTEST} -N OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${status}):\n${listing}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(faults "")
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *Test +#[0-9]+: (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  math(EXPR count "${count} + 1")
  string(LENGTH "${name}" length)
  if(name MATCHES "byte object|0x[0-9a-fA-F]|GetParam|#|<|>")
    string(APPEND faults "\n  a printed value: ${name}")
  elseif(name MATCHES "/[0-9]+$")
    string(APPEND faults "\n  a bare case number (give the suite a name generator): ${name}")
  elseif(length GREATER kLongest)
    string(APPEND faults "\n  longer than ${kLongest} characters: ${name}")
  endif()
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "ctest -N listed no tests:\n${listing}")
endif()
if(faults)
  message(FATAL_ERROR "test names that are not stable and short:${faults}")
endif()
message(STATUS "${count} test names, all stable and short")
