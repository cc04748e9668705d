# Runs one test of the program that fails on purpose (BLAD, with its data
# rows WIERSZE if it has any) and the test after it (NASTEPNY): the program
# must end well before any timeout, report the failure of each row and no
# other, and pass the test after it; with TEKST, the failure's output holds
# that text. A program still running at the bound is stopped and reported as
# hung.
set(granica 30)
set(oczekiwane)
if(WIERSZE)
    foreach(w ${WIERSZE})
        list(APPEND oczekiwane "FAIL!  : ModalnyBlad::${BLAD}(${w})")
    endforeach()
else()
    set(oczekiwane "FAIL!  : ModalnyBlad::${BLAD}()")
endif()
list(LENGTH oczekiwane ile)
execute_process(COMMAND ${PROGRAM} ModalnyBlad ${BLAD} ${NASTEPNY} TIMEOUT ${granica}
                RESULT_VARIABLE wynik OUTPUT_VARIABLE wyjscie ERROR_VARIABLE bledy)
if(NOT wynik MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${BLAD}: hung, still running after ${granica} s (${wynik})\n${wyjscie}\n${bledy}")
endif()
if(NOT wynik STREQUAL "${ile}")
    message(FATAL_ERROR "${BLAD}: expected ${ile} failed, got '${wynik}'\n${wyjscie}\n${bledy}")
endif()
if(TEKST)
    list(APPEND oczekiwane "${TEKST}")
endif()
foreach(wiersz ${oczekiwane} "PASS   : ModalnyBlad::${NASTEPNY}()")
    string(FIND "${wyjscie}" "${wiersz}" gdzie)
    if(gdzie EQUAL -1)
        message(FATAL_ERROR "missing '${wiersz}'\n${wyjscie}\n${bledy}")
    endif()
endforeach()
