# Runs the layer check on the fixture tree next to this file and compares what it reports with
# expected.txt: each file named Reads*.h or ClimbsOut.h breaks one rule, the others keep them all
# (an allowed call across home and battle, a relative include, a system include, an own header).
#   cmake -DCHECKER=<tools/check_layers.cmake> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.22)
set(here ${CMAKE_CURRENT_LIST_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${here}/tree -DRULES=${here}/rules.cmake -P ${CHECKER}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with includes against the layers:\n${out}${err}")
endif()
string(REGEX MATCHALL "layers: [^\n]*" reported "${out}${err}")
list(FILTER reported EXCLUDE REGEX "include\\(s\\) against the declared dependencies$")
list(SORT reported)
file(STRINGS ${here}/expected.txt expected)
list(SORT expected)
if(NOT reported STREQUAL expected)
    string(REPLACE ";" "\n" reported_text "${reported}")
    string(REPLACE ";" "\n" expected_text "${expected}")
    message(FATAL_ERROR "the check reported:\n${reported_text}\n\nexpected:\n${expected_text}")
endif()
message("the check reports each include against the layers and nothing else")
