# vimo_add_gtest(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest program; every TEST becomes its own CTest entry so that
# ctest -j spreads them over the cores (each test opens its own database).
function(vimo_add_gtest)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    if(NOT VIMO_BUILD_TESTS)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "VIMO_SCHEMA_DIR=${VIMO_SCHEMA_DIR};QT_QPA_PLATFORM=offscreen;LC_ALL=C")
endfunction()

# vimo_add_qtest(NAME name SOURCES a.cpp LIBS ...): a Qt Test program, one CTest entry.
function(vimo_add_qtest)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    if(NOT VIMO_BUILD_TESTS)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    # A screen test that waits on a dialog nobody closes must fail, not hang.
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 120
        ENVIRONMENT "VIMO_SCHEMA_DIR=${VIMO_SCHEMA_DIR};QT_QPA_PLATFORM=offscreen;LC_ALL=C")
endfunction()
