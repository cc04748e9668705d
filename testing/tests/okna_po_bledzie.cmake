# Runs the program whose test fails inside a modal dialog on purpose: it must
# end well before any timeout, report that one failure, and run the test after it.
execute_process(COMMAND ${PROGRAM} TIMEOUT 60 RESULT_VARIABLE wynik OUTPUT_VARIABLE wyjscie ERROR_VARIABLE bledy)
if(NOT wynik STREQUAL "1")
    message(FATAL_ERROR "expected one failed test, got '${wynik}'\n${wyjscie}\n${bledy}")
endif()
foreach(wiersz "FAIL!  : ModalnyBlad::bladWOknieKonczyTestOdRazu()" "PASS   : ModalnyBlad::nastepnyTestBiegnie()")
    string(FIND "${wyjscie}" "${wiersz}" gdzie)
    if(gdzie EQUAL -1)
        message(FATAL_ERROR "missing '${wiersz}'\n${wyjscie}\n${bledy}")
    endif()
endforeach()
