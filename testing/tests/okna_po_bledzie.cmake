# Runs one test of the program that fails on purpose (BLAD) and the test
# after it (NASTEPNY): the program must end well before any timeout, report
# that one failure, and pass the test after it. A program still running at
# the bound is stopped and reported as hung.
set(granica 30)
execute_process(COMMAND ${PROGRAM} ModalnyBlad ${BLAD} ${NASTEPNY} TIMEOUT ${granica}
                RESULT_VARIABLE wynik OUTPUT_VARIABLE wyjscie ERROR_VARIABLE bledy)
if(NOT wynik MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${BLAD}: hung, still running after ${granica} s (${wynik})\n${wyjscie}\n${bledy}")
endif()
if(NOT wynik STREQUAL "1")
    message(FATAL_ERROR "${BLAD}: expected one failed test, got '${wynik}'\n${wyjscie}\n${bledy}")
endif()
foreach(wiersz "FAIL!  : ModalnyBlad::${BLAD}()" "PASS   : ModalnyBlad::${NASTEPNY}()")
    string(FIND "${wyjscie}" "${wiersz}" gdzie)
    if(gdzie EQUAL -1)
        message(FATAL_ERROR "missing '${wiersz}'\n${wyjscie}\n${bledy}")
    endif()
endforeach()
