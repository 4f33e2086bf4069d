# expect_symbol_table(PROGRAM): fails unless PROGRAM still has the symbol table in which a failure
# report looks up the routine of its traceback line (${NM}, the nm program, lists main from it). A
# stripped program fails here.
function(expect_symbol_table program)
  execute_process(COMMAND ${NM} ${program} RESULT_VARIABLE status OUTPUT_VARIABLE symbols
                  ERROR_VARIABLE errors)
  if(status OR NOT symbols MATCHES "(^|\n)[0-9a-f]+ T main\n")
    message(FATAL_ERROR "${program} has no symbol table with main in it (nm: ${status})\n${errors}")
  endif()
endfunction()
