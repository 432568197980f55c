# Runs the scenario runner on every selftest scenario and compares what it
# prints with expected.txt; it must also exit with 1 (some failed).
file(GLOB scenarios RELATIVE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/*.scn)
list(SORT scenarios)
execute_process(COMMAND ${EMULATOR} ${RUNNER} ${scenarios}
                WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}
                OUTPUT_VARIABLE printed RESULT_VARIABLE status)
# A Windows runner ends its lines with CR LF.
string(REPLACE "\r\n" "\n" printed "${printed}")
file(READ ${CMAKE_CURRENT_LIST_DIR}/expected.txt expected)
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "The runner printed:\n${printed}\nexpected:\n${expected}")
endif()
if(NOT status EQUAL 1)
  message(FATAL_ERROR "The runner exited with ${status}, expected 1")
endif()
