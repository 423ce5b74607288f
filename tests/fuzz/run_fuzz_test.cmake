# A fuzz target's CTest test: cmake -DPROGRAM=<fuzz_x> -DSEEDS=<seed corpus>
# -DWORK=<folder of the build tree> -DRUNS=<n> -P run_fuzz_test.cmake.
# The seed corpus is read, never written; the new inputs go to WORK/new,
# emptied first so that every run of the test is the same run.
# -DDICTIONARY=<file> adds libFuzzer's dictionary of the input's words.
set(options -seed=1 -runs=${RUNS} -timeout=25 -print_final_stats=1)
if(DICTIONARY)
  list(APPEND options -dict=${DICTIONARY})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/new ${WORK}/artifacts)
execute_process(
  COMMAND ${PROGRAM} ${WORK}/new ${SEEDS} ${options} -artifact_prefix=${WORK}/artifacts/
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}); what it found is in ${WORK}/artifacts")
endif()
