# Writes the program's -help output to OUTPUT, for the manual page. What the program says
# on stderr about the build machine (no sound card, say) is shown only if it fails.
execute_process(COMMAND ${PROGRAM} -help OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE messages RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -help: exit status ${status}\n${messages}")
endif()
