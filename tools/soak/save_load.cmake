# Runs a year and saves it (A), reads A and saves it at once (B), and twice more (C, D). Each
# read reverses the lists, and the first read puts the sims riding in a lift car on their exit
# point, walking: from B on the file is a fixed point, so D must equal B byte for byte. The game
# read from A runs on for a year, and a copy of A cut short must be refused.
file(MAKE_DIRECTORY ${OUT})
set(A ${OUT}/a.scn)
set(B ${OUT}/b.scn)
set(C ${OUT}/c.scn)
set(D ${OUT}/d.scn)
file(REMOVE ${A} ${B} ${C} ${D})
function(run)
  execute_process(COMMAND ${SOAK} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "quorvane_soak ${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()
# Seed 2 saves on the first day of a month whose event runs and decorates the atriums.
run(--seed 2 --years 1 --save ${A})
run(--load ${A} --years 0 --save ${B})
run(--load ${B} --years 0 --save ${C})
run(--load ${C} --years 0 --save ${D})
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${B} ${D} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the game saved after three reads differs from the one saved after the first")
endif()
file(SIZE ${A} size_a)
# The loaded game runs on, the running event and its decorations with it.
run(--load ${A} --years 1)
# A file cut short: refused, with the reason.
math(EXPR half "${size_a} / 2")
set(CUT ${OUT}/cut.scn)
execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${A} ${CUT})
execute_process(COMMAND truncate -s ${half} ${CUT})
execute_process(COMMAND ${SOAK} --load ${CUT} --years 0 RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot load")
  message(FATAL_ERROR "a file cut short was not refused (${rc}): ${err}")
endif()
message(STATUS "saved game ${size_a} bytes; cut copy refused: ${err}")
