# The command line's dictionary for libFuzzer: every option that roseplot
# --help lists, as "--name=" where it takes a value and as "--name" alone,
# then the words of WORDS.
#   cmake -DROSEPLOT=<program> -DWORDS=<file> -DOUTPUT=<file> -P make_dictionary.cmake
execute_process(COMMAND ${ROSEPLOT} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ROSEPLOT} --help failed (${status})")
endif()
set(dictionary "# Made by make_dictionary.cmake from roseplot --help and ${WORDS}.\n")
string(REGEX MATCHALL "\n +--[a-z-]+=?" options "${help}")
foreach(option ${options})
  string(STRIP "${option}" option)
  string(APPEND dictionary "\"${option}\"\n")
  if(option MATCHES "=$")
    string(REGEX REPLACE "=$" "" bare "${option}")
    string(APPEND dictionary "\"${bare}\"\n")
  endif()
endforeach()
file(READ ${WORDS} words)
file(WRITE ${OUTPUT} "${dictionary}${words}")
