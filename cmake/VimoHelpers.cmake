# Test programs: one GoogleTest program and one Qt Test program per library
# (small folders may share one, see vimo_add_gtest, and small programs of
# several folders form a family, see "Families of test programs"), not one
# per source file, so that a build compiles and links a handful of programs.
# The libraries' batches share precompiled standard and Qt headers, and the
# Qt Test and the GoogleTest programs one file for each kind (see
# "Precompiled headers").
#
# The test programs' own sources compile with VIMO_TEST_OPTIMIZE (-Og): the
# code under test is in the libraries and keeps the build's optimisation,
# while GoogleTest's and QtTest's macro-heavy code compiles a quarter faster
# and stays debuggable.
set(VIMO_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation of the test programs' own sources (empty: the build's)")
function(_vimo_test_optimize target)
    if(VIMO_TEST_OPTIMIZE)
        target_compile_options(${target} PRIVATE ${VIMO_TEST_OPTIMIZE})
    endif()
endfunction()
#
# CTest runs a GoogleTest program once per test suite and a Qt Test program
# once per test class: tests of one suite share a process (and the embedded
# engine's start), suites and classes stay apart, and a failure names the
# suite in CTest's summary and the test in the program's output.

# The tests run under the users' locale, pl_PL.UTF-8 (scripts/install-deps.sh
# generates it): a number the program writes or reads through the C
# library's locale shows its decimal comma in a test.
macro(_vimo_test_environment)
    set(VIMO_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=pl_PL.UTF-8;VIMO_TEST_TEMPLATES=${VIMO_TEST_TEMPLATES}")
endmacro()
# A test that keeps a processor busy holds one slot of the resource `rdzen`
# while it runs; scripts/test.sh gives the resource as many slots as tests
# it runs at a time for the cores, and runs the entries labelled `czeka`
# beside them: the multi-station entries, which spend most of their time
# waiting on the stations' processes, posto and the server (a quarter of a
# core each). Holding ordinary slots, the three longest of them left a
# 2-core run's cores a quarter idle for their whole length. Run by hand
# without the resource file (ctest -j N), CTest ignores the groups.
set(VIMO_TEST_RDZEN "rdzen:1")
# The test databases' templates (a structure pass each) are made once per
# run and program and shared by its processes, in a folder of the run that
# the fixture `wzorce_testow` makes before the run's first test and removes
# after its last: wzorce-testow/<pid of the ctest run>, so that two runs on
# one tree never remove each other's templates. A test process takes the
# folder of its nearest ancestor that has one (platform/db/testing); a
# program started by hand makes its own. The fixture's commands run in a
# shell that CTest starts itself: its parent, $PPID, is the run.
set(VIMO_TEST_TEMPLATES ${CMAKE_BINARY_DIR}/wzorce-testow)
function(vimo_test_templates_fixture)
    add_test(NAME wzorce_testow_start COMMAND sh -c "mkdir -p \"$0/$PPID\"" ${VIMO_TEST_TEMPLATES})
    add_test(NAME wzorce_testow_koniec
             COMMAND sh -c "rm -rf \"$0/$PPID\" && { rmdir \"$0\" 2>/dev/null || true; }" ${VIMO_TEST_TEMPLATES})
    set_tests_properties(wzorce_testow_start PROPERTIES FIXTURES_SETUP wzorce_testow)
    set_tests_properties(wzorce_testow_koniec PROPERTIES FIXTURES_CLEANUP wzorce_testow)
endfunction()
set(VIMO_TEST_LIST_CHECK ${CMAKE_CURRENT_LIST_DIR}/sprawdz_liste_testow.cmake)

# vimo_enable_moc(target ...): the meta-object compiler runs only on targets
# that declare Q_OBJECT classes.
#
# It runs once per file that declares them, without AUTOMOC: AUTOMOC scans
# every source and header of the target and tracks each file's includes,
# which took two to four times the compiler's own time. A header's
# meta-object code joins the batch of the source beside it (x.h → moc_x.cpp
# in x.cpp's batch), where the Qt headers it needs are parsed already,
# instead of a file of its own that parses them all again. A source that
# declares a class itself includes "x.moc" at its end (the Qt Test sources).
# The files are read at configure time: a file's first Q_OBJECT needs a
# re-run of cmake.
#
# moc is given the target's definitions but not its include folders: with
# them it reads every Qt header an input includes, 0.3 s a file, nine
# tenths of its time, for what it does not use (our classes' declarations
# are in the file itself, and it gave the same output for every input of
# this tree without them; the only difference, a Q_MOC_INCLUDE of a Qt
# header, joins what the batch includes anyway, and a type it would have
# completed fails the compile rather than the program). A target that
# needs a macro of a header in its declarations (a plugin's IID) names
# itself after INCLUDES: vimo_enable_moc(INCLUDES target).
function(vimo_enable_moc)
    set(z_naglowkami FALSE)
    foreach(t ${ARGN})
        if(t STREQUAL "INCLUDES")
            set(z_naglowkami TRUE)
            continue()
        endif()
        get_target_property(dir ${t} SOURCE_DIR)
        get_target_property(srcs ${t} SOURCES)
        set(out ${CMAKE_CURRENT_BINARY_DIR}/${t}_moc)
        file(MAKE_DIRECTORY ${out})
        set(n 0)
        foreach(src ${srcs})
            if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
                continue()
            endif()
            if(NOT IS_ABSOLUTE ${src})
                set(src ${dir}/${src})
            endif()
            math(EXPR batch "${n} / ${VIMO_UNITY_BATCH}")
            math(EXPR n "${n} + 1")
            set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${t}_${batch})
            get_filename_component(d ${src} DIRECTORY)
            get_filename_component(base ${src} NAME_WE)
            if(EXISTS ${src})
                file(STRINGS ${src} decl REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)")
                if(decl)
                    _vimo_moc(${src} ${out}/${base}.moc ${t} ${z_naglowkami})
                    target_sources(${t} PRIVATE ${out}/${base}.moc)
                    target_include_directories(${t} PRIVATE ${out})
                endif()
            endif()
            # The headers AUTOMOC would pair with this source.
            foreach(hdr ${d}/${base}.h ${d}/${base}_p.h)
                if(NOT EXISTS ${hdr})
                    continue()
                endif()
                file(STRINGS ${hdr} decl REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)")
                if(NOT decl)
                    continue()
                endif()
                get_filename_component(name ${hdr} NAME_WE)
                _vimo_moc(${hdr} ${out}/moc_${name}.cpp ${t} ${z_naglowkami})
                target_sources(${t} PRIVATE ${out}/moc_${name}.cpp)
                set_source_files_properties(${out}/moc_${name}.cpp PROPERTIES UNITY_GROUP ${t}_${batch})
            endforeach()
        endforeach()
        set_target_properties(${t} PROPERTIES UNITY_BUILD_MODE GROUP)
    endforeach()
endfunction()

# One moc run, its options in a file as qt6_generate_moc writes them; the
# include folders only when `naglowki` is true (see vimo_enable_moc).
function(_vimo_moc infile outfile target naglowki)
    set(params ${outfile}_parameters$<$<BOOL:$<CONFIGURATION>>:_$<CONFIGURATION>>)
    set(defs "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    set(defs "$<$<BOOL:${defs}>:-D$<JOIN:$<REMOVE_DUPLICATES:${defs}>,\n-D>\n>")
    set(incs "")
    if(naglowki)
        set(incs "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
        set(incs "$<$<BOOL:${incs}>:-I$<JOIN:$<REMOVE_DUPLICATES:${incs}>,\n-I>\n>")
    endif()
    file(GENERATE OUTPUT ${params} CONTENT "${defs}${incs}-o\n${outfile}\n${infile}\n")
    get_filename_component(dir ${outfile} DIRECTORY)
    add_custom_command(OUTPUT ${outfile}
        COMMAND Qt6::moc @${params}
        DEPENDS ${infile}
        WORKING_DIRECTORY ${dir}
        VERBATIM)
    set_source_files_properties(${infile} ${outfile} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
endfunction()

# The suites a GoogleTest source defines, as gtest filters:
# TEST/TEST_F "S.*", TEST_P instantiated as "P/S.*", typed suites "S/*.*".
function(_vimo_gtest_suites out_var)
    set(suites)
    foreach(src ${ARGN})
        if(NOT IS_ABSOLUTE ${src})
            set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        if(NOT src MATCHES "\\.(cpp|cc)$" OR NOT EXISTS ${src})
            continue()
        endif()
        file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(")
        foreach(line ${lines})
            if(line MATCHES "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z0-9_]+)")
                list(APPEND suites ${CMAKE_MATCH_1})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    set(${out_var} ${suites} PARENT_SCOPE)
endfunction()

# The tests of a source as "Suite.Name" (plain TEST and TEST_F only).
function(_vimo_gtest_names out_var)
    set(names)
    foreach(src ${ARGN})
        if(NOT IS_ABSOLUTE ${src})
            set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F)[ \t]*\\(")
        foreach(line ${lines})
            if(line MATCHES "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([A-Za-z0-9_]+)")
                list(APPEND names ${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
            endif()
        endforeach()
    endforeach()
    set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# vimo_add_gtests(NAME program SOURCES a.cpp b.cpp LIBS lib1 lib2 [ISOLATED] [JOIN family])
# ISOLATED: every test in a process of its own, for code that keeps state
# for its process's lifetime (as a program running one job does).
# JOIN: see "Families of test programs" below.
function(vimo_add_gtests)
    cmake_parse_arguments(T "ISOLATED" "NAME;JOIN" "SOURCES;LIBS" ${ARGN})
    if(NOT VIMO_BUILD_TESTS)
        return()
    endif()
    set(program ${T_NAME})
    if(T_JOIN)
        _vimo_join(gtest ${T_JOIN} ${T_NAME} "${T_SOURCES}" "${T_LIBS}")
        set(program ${T_JOIN})
    else()
        add_executable(${T_NAME} ${T_SOURCES})
        target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock vimo_gtest_main)
        _vimo_test_optimize(${T_NAME})
        set_property(TARGET ${T_NAME} PROPERTY VIMO_PCH_RODZAJ gtest)
    endif()
    _vimo_test_environment()
    _vimo_gtest_suites(suites ${T_SOURCES})
    if(T_ISOLATED)
        _vimo_gtest_names(tests ${T_SOURCES})
        foreach(t ${tests})
            add_test(NAME ${T_NAME}.${t} COMMAND $<TARGET_FILE:${program}> "--gtest_filter=${t}")
            set_tests_properties(${T_NAME}.${t} PROPERTIES ENVIRONMENT "${VIMO_TEST_ENVIRONMENT}"
                                 RESOURCE_GROUPS ${VIMO_TEST_RDZEN})
            set_property(TEST ${T_NAME}.${t} APPEND PROPERTY FIXTURES_REQUIRED wzorce_testow)
        endforeach()
    else()
        foreach(s ${suites})
            if(s MATCHES "PublishedSchema$")
                if(T_JOIN)
                    message(FATAL_ERROR "${T_NAME}: a program with published-schema checks lists them itself and joins no family")
                endif()
                # Checks against a published schema that may not be in the
                # schema folder: one CTest entry per check, listed when the
                # tests run, so that a check without its schema is reported
                # as skipped rather than passed inside its suite.
                gtest_discover_tests(${T_NAME} TEST_FILTER "*/${s}.*" TEST_PREFIX "${T_NAME}." DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
                continue()
            endif()
            add_test(NAME ${T_NAME}.${s} COMMAND $<TARGET_FILE:${program}> "--gtest_filter=${s}.*:*/${s}.*:${s}/*.*")
            set_tests_properties(${T_NAME}.${s} PROPERTIES ENVIRONMENT "${VIMO_TEST_ENVIRONMENT}"
                                 RESOURCE_GROUPS ${VIMO_TEST_RDZEN})
            set_property(TEST ${T_NAME}.${s} APPEND PROPERTY FIXTURES_REQUIRED wzorce_testow)
        endforeach()
    endif()
    if(T_JOIN)
        set_property(GLOBAL APPEND PROPERTY VIMO_JOIN_${T_JOIN}_KNOWN ${suites})
        return()  # the family's program is checked once it is whole
    endif()
    # A suite the pattern above misses would never run: the program's own
    # list must hold no other suite.
    add_test(NAME ${T_NAME}.lista
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${T_NAME}> -DRODZAJ=gtest "-DZNANE=${suites}"
                -P ${VIMO_TEST_LIST_CHECK})
endfunction()

# vimo_add_qtests(NAME program SOURCES a.cpp b.cpp LIBS ...): each source
# registers its test class with VIMO_QTEST(Class) instead of QTEST_MAIN.
# JOIN family: see "Families of test programs" below.
function(vimo_add_qtests)
    cmake_parse_arguments(T "" "NAME;JOIN" "SOURCES;LIBS" ${ARGN})
    if(NOT VIMO_BUILD_TESTS)
        return()
    endif()
    set(program ${T_NAME})
    if(T_JOIN)
        _vimo_join(qtest ${T_JOIN} ${T_NAME} "${T_SOURCES}" "${T_LIBS}")
        set(program ${T_JOIN})
    else()
        add_executable(${T_NAME} ${T_SOURCES})
        target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vimo_qtest_main Qt6::Test)
        _vimo_test_optimize(${T_NAME})
        set_property(TARGET ${T_NAME} PROPERTY VIMO_PCH_RODZAJ qtest)
        vimo_enable_moc(${T_NAME})
    endif()
    _vimo_test_environment()
    set(classes)
    foreach(src ${T_SOURCES})
        if(NOT IS_ABSOLUTE ${src})
            set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        file(STRINGS ${src} lines REGEX "^VIMO_QTEST\\(")
        foreach(line ${lines})
            if(line MATCHES "^VIMO_QTEST\\(([A-Za-z0-9_]+)\\)")
                list(APPEND classes ${CMAKE_MATCH_1})
            endif()
        endforeach()
    endforeach()
    foreach(c ${classes})
        add_test(NAME ${T_NAME}.${c} COMMAND $<TARGET_FILE:${program}> ${c})
        # A screen test that waits on a dialog nobody closes must fail, not
        # hang (a failed check closes its dialogs at once: the runner's
        # guard); the bound leaves a loaded machine room for the longest classes.
        set_tests_properties(${T_NAME}.${c} PROPERTIES TIMEOUT 300 ENVIRONMENT "${VIMO_TEST_ENVIRONMENT}"
                             RESOURCE_GROUPS ${VIMO_TEST_RDZEN})
        set_property(TEST ${T_NAME}.${c} APPEND PROPERTY FIXTURES_REQUIRED wzorce_testow)
    endforeach()
    if(T_JOIN)
        set_property(GLOBAL APPEND PROPERTY VIMO_JOIN_${T_JOIN}_KNOWN ${classes})
        return()
    endif()
    add_test(NAME ${T_NAME}.lista
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${T_NAME}> -DRODZAJ=qtest "-DZNANE=${classes}"
                -P ${VIMO_TEST_LIST_CHECK})
    set_tests_properties(${T_NAME}.lista PROPERTIES ENVIRONMENT "${VIMO_TEST_ENVIRONMENT}")
endfunction()

# Families of test programs joined into one: vimo_add_gtests/vimo_add_qtests
# with JOIN family. A small program's batch is mostly the framework's, Qt's
# and our libraries' headers, parsed again in every program (a declaration's
# test batch of a few sources took 6-14 processor-seconds, the seven joined
# 21 s), and each program is one more link. The members' sources compile in
# one program, made once the whole tree is read, with the union of their
# libraries; each member's CTest entries keep its own name (NAME.Suite,
# NAME.Class, NAME.lista) and its folder as their working folder, and run the
# family's program. Like the folders joined into platform_gtest, the
# members' private names, suites and classes must differ, and no source may
# lean on another's `using`. A member keeps no target of its own: what would
# be set on it (definitions, dependencies) is set on the family's program;
# its name is left as a target that builds the family's program.
function(_vimo_join kind family member sources libs)
    get_property(known GLOBAL PROPERTY VIMO_JOINS)
    if(NOT family IN_LIST known)
        set_property(GLOBAL APPEND PROPERTY VIMO_JOINS ${family})
        set_property(GLOBAL PROPERTY VIMO_JOIN_${family}_KIND ${kind})
        cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _vimo_join_program [[${family}]])")
    endif()
    get_property(k GLOBAL PROPERTY VIMO_JOIN_${family}_KIND)
    if(NOT k STREQUAL kind)
        message(FATAL_ERROR "${member}: ${family} joins ${k} programs only")
    endif()
    foreach(src ${sources})
        if(NOT IS_ABSOLUTE ${src})
            set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        set_property(GLOBAL APPEND PROPERTY VIMO_JOIN_${family}_SOURCES ${src})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VIMO_JOIN_${family}_LIBS ${libs})
    set_property(GLOBAL APPEND PROPERTY VIMO_JOIN_${family}_INCLUDES ${CMAKE_CURRENT_BINARY_DIR})
    set_property(GLOBAL APPEND PROPERTY VIMO_JOIN_${family}_MEMBERS ${member})
    # `cmake --build . --target <member>` still builds what its entries run.
    add_custom_target(${member})
    add_dependencies(${member} ${family})
endfunction()

function(_vimo_join_program family)
    get_property(kind GLOBAL PROPERTY VIMO_JOIN_${family}_KIND)
    get_property(sources GLOBAL PROPERTY VIMO_JOIN_${family}_SOURCES)
    get_property(libs GLOBAL PROPERTY VIMO_JOIN_${family}_LIBS)
    get_property(includes GLOBAL PROPERTY VIMO_JOIN_${family}_INCLUDES)
    get_property(members GLOBAL PROPERTY VIMO_JOIN_${family}_MEMBERS)
    get_property(known GLOBAL PROPERTY VIMO_JOIN_${family}_KNOWN)
    list(REMOVE_DUPLICATES sources)
    list(REMOVE_DUPLICATES libs)
    # The meta-object files are named after their sources.
    set(names)
    foreach(src ${sources})
        get_filename_component(n ${src} NAME_WE)
        if(n IN_LIST names)
            message(FATAL_ERROR "${family}: two sources named ${n}")
        endif()
        list(APPEND names ${n})
    endforeach()
    add_executable(${family} ${sources})
    target_include_directories(${family} PRIVATE ${includes})
    _vimo_test_optimize(${family})
    set_property(TARGET ${family} PROPERTY VIMO_PCH_RODZAJ ${kind})
    if(kind STREQUAL "gtest")
        target_link_libraries(${family} PRIVATE ${libs} GTest::gtest GTest::gmock vimo_gtest_main)
    else()
        target_link_libraries(${family} PRIVATE ${libs} vimo_qtest_main Qt6::Test)
        vimo_enable_moc(${family})
    endif()
    _vimo_test_environment()
    # The program must hold nothing its members' entries do not run.
    foreach(m ${members})
        add_test(NAME ${m}.lista
            COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${family}> -DRODZAJ=${kind} "-DZNANE=${known}"
                    -P ${VIMO_TEST_LIST_CHECK})
        set_tests_properties(${m}.lista PROPERTIES ENVIRONMENT "${VIMO_TEST_ENVIRONMENT}")
    endforeach()
endfunction()

# A single-source GoogleTest program (kept for small folders).
#
# vimo_add_gtest(NAME name JOIN program SOURCES ... LIBS ...): the tests join
# one GoogleTest program shared with other small folders (platform's go into
# platform_gtest), made in the folder above: a program of its own costs a
# compile of the framework's headers and a link, more than most of these
# tests. The joined sources compile in one batch, so their private names and
# suites must differ, and none may lean on another's `using`. Sources
# generated in the folder are built there, into a library named after NAME.
function(vimo_add_gtest)
    cmake_parse_arguments(T "" "NAME;JOIN" "SOURCES;LIBS" ${ARGN})
    if(NOT T_JOIN)
        vimo_add_gtests(${ARGN})
        return()
    endif()
    if(NOT VIMO_BUILD_TESTS)
        return()
    endif()
    set(program ${T_JOIN})
    set(own)
    set(generated)
    foreach(src ${T_SOURCES})
        if(NOT IS_ABSOLUTE ${src})
            set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        get_source_file_property(gen ${src} GENERATED)
        if(gen)
            list(APPEND generated ${src})
        else()
            list(APPEND own ${src})
        endif()
    endforeach()
    set(libs ${T_LIBS})
    if(generated)
        add_library(${T_NAME}_units STATIC ${generated})
        target_include_directories(${T_NAME}_units PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
        target_link_libraries(${T_NAME}_units PUBLIC ${T_LIBS})
        list(APPEND libs ${T_NAME}_units)
    endif()
    set_property(GLOBAL APPEND PROPERTY VIMO_GTEST_${program}_SOURCES ${own})
    set_property(GLOBAL APPEND PROPERTY VIMO_GTEST_${program}_LIBS ${libs})
    set_property(GLOBAL APPEND PROPERTY VIMO_GTEST_${program}_INCLUDES ${CMAKE_CURRENT_BINARY_DIR})
    get_property(deferred GLOBAL PROPERTY VIMO_GTEST_${program}_DEFERRED)
    if(NOT deferred)
        set_property(GLOBAL PROPERTY VIMO_GTEST_${program}_DEFERRED ON)
        get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
        # A deferred call reads its arguments when it runs: pass the value.
        cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${parent}]] CALL _vimo_joined_gtests [[${program}]])")
    endif()
endfunction()

function(_vimo_joined_gtests program)
    get_property(sources GLOBAL PROPERTY VIMO_GTEST_${program}_SOURCES)
    get_property(libs GLOBAL PROPERTY VIMO_GTEST_${program}_LIBS)
    get_property(includes GLOBAL PROPERTY VIMO_GTEST_${program}_INCLUDES)
    list(REMOVE_DUPLICATES libs)
    vimo_add_gtests(NAME ${program} SOURCES ${sources} LIBS ${libs})
    target_include_directories(${program} PRIVATE ${includes})
endfunction()

# A single-class Qt Test program with its own QTEST_MAIN.
function(vimo_add_qtest)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    if(NOT VIMO_BUILD_TESTS)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    _vimo_test_optimize(${T_NAME})
    vimo_enable_moc(${T_NAME})
    _vimo_test_environment()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 120 ENVIRONMENT "${VIMO_TEST_ENVIRONMENT}"
                         RESOURCE_GROUPS ${VIMO_TEST_RDZEN})
endfunction()

# Precompiled headers. Most of a library batch's time is parsing the
# standard and Qt headers, the same in every batch: cmake/naglowki/qt.h
# holds those most batches read, compiled once (the target vimo_pch_lib,
# with the libraries' flags) and reused by every library that sees Qt. A
# library with hidden symbols, or one whose flags stop fitting the file's,
# which the compiler checks (-Winvalid-pch warns, and fails CI's tree with
# -Werror), would read the headers as text: slower, the same objects.
# Measured in CI's tree, one batch at a time: 1.5-2.7 s less a library
# batch (vimo_core, vimo_book), 9.5 s to compile the file; the whole build
# on two cores from an empty compiler cache 364 s -> 333 s wall, 724 -> 661
# processor-seconds (bench/README.md). VIMO_PCH=OFF builds without it.
#
# The test programs (vimo_add_gtests, vimo_add_qtests, their families) and
# the benchmarks have a file for each kind, at their own optimisation
# (VIMO_TEST_OPTIMIZE, VIMO_BENCH_OPTIMIZE): testy_qtest.h (Qt Test and
# Widgets; vimo_pch_qtest), testy_gtest.h (GoogleTest and Qt Core;
# vimo_pch_gtest, and without Qt for the programs that have none:
# vimo_pch_gtest_bez_qt, -fPIE as their executables) and testy_bench.h (Qt;
# vimo_pch_bench). A host defines only what every program of its kind
# defines: the compiler refuses a file made with a definition the batch
# lacks, or one that the batch defines otherwise or only itself when the
# file reads it. So Qt Test's own header, which reads QT_NETWORK_LIB, stays
# out of its file, and the Qt Test programs leave out the folders Qt Test
# defines for them (below). When the test programs were many small ones a
# file for each kind took as long to make as it saved; joined into families
# their batches are large. Each batch with and without its file at the same
# time, two rounds, processor-seconds: 16 Qt Test batches 276 -> 236 (13 s
# to make the file), 16 GoogleTest batches with Qt 213 -> 178 (10 s), 11
# without Qt 68 -> 55 (5.5 s), 19 benchmarks 80 -> 34 (10 s). A file costs
# each batch about a second to read (its templates instantiated at the
# batch's end): a header joins it only when most batches of the kind read
# it. The stations' programs (the build's optimisation, few batches) read
# their headers as text.
option(VIMO_PCH "Precompile the libraries' common headers once" ON)
set(VIMO_NAGLOWKI ${CMAKE_CURRENT_LIST_DIR}/naglowki)

# Whether `target` gets Qt Core's compile requirements (include folders and
# definitions): linked to it directly, or through a library that passes it
# on (a static library's private dependency, $<LINK_ONLY:...>, links but
# passes no requirements).
function(_vimo_widzi_qt target out)
    _vimo_widzi(${target} Qt6::Core w)
    set(${out} ${w} PARENT_SCOPE)
endfunction()

# Whether `target` gets the compile requirements of `lib` (as above).
function(_vimo_widzi target lib out)
    get_target_property(todo ${target} LINK_LIBRARIES)
    if(NOT todo)
        set(todo)
    endif()
    set(seen)
    while(todo)
        list(POP_FRONT todo t)
        string(REGEX REPLACE "::@\\(.*\\)$" "" t "${t}")
        if(t IN_LIST seen OR t MATCHES "^\\$<")
            continue()
        endif()
        list(APPEND seen ${t})
        if(t STREQUAL lib)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(NOT TARGET ${t})
            continue()
        endif()
        get_target_property(imported ${t} IMPORTED)
        if(imported AND NOT t MATCHES "^Qt6::")
            continue()
        endif()
        get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
        foreach(d ${iface})
            if(d AND NOT d MATCHES "-NOTFOUND$")
                list(APPEND todo ${d})
            endif()
        endforeach()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(_vimo_cele_folderu dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(s ${subdirs})
        _vimo_cele_folderu(${s} t)
        list(APPEND targets ${t})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once the whole tree is read (the root CMakeLists.txt defers it).
function(vimo_precompiled_headers)
    if(NOT VIMO_PCH)
        return()
    endif()
    _vimo_cele_folderu(${CMAKE_SOURCE_DIR} targets)
    set(host vimo_pch_lib)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
            continue()
        endif()
        get_target_property(visibility ${t} CXX_VISIBILITY_PRESET)
        get_target_property(srcs ${t} SOURCES)
        list(FILTER srcs INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        _vimo_widzi_qt(${t} qt)
        if(visibility OR NOT srcs OR NOT qt)
            continue()
        endif()
        if(NOT TARGET ${host})
            # Qt Core's definitions, which every such library has, and the
            # Widgets headers without their definitions, which not all have.
            add_library(${host} OBJECT ${VIMO_NAGLOWKI}/gospodarz.cpp)
            target_link_libraries(${host} PRIVATE Qt6::Core)
            target_include_directories(${host} SYSTEM PRIVATE
                $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
                $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
            set_target_properties(${host} PROPERTIES UNITY_BUILD OFF)
            target_precompile_headers(${host} PRIVATE ${VIMO_NAGLOWKI}/qt.h)
        endif()
        target_precompile_headers(${t} REUSE_FROM ${host})
    endforeach()
    # The test programs (vimo_add_gtests, vimo_add_qtests and their
    # families) and the benchmarks: a file for each kind, at their own
    # optimisation (see above).
    foreach(t ${targets})
        get_target_property(kind ${t} VIMO_PCH_RODZAJ)
        get_target_property(type ${t} TYPE)
        if(NOT kind OR NOT type STREQUAL "EXECUTABLE")
            continue()
        endif()
        if(kind STREQUAL "qtest")
            _vimo_widzi(${t} Qt6::Widgets qt)
        else()
            _vimo_widzi_qt(${t} qt)
        endif()
        set(host vimo_pch_${kind})
        if(NOT qt)
            if(NOT kind STREQUAL "gtest")
                continue()
            endif()
            set(host vimo_pch_gtest_bez_qt)
        endif()
        if(NOT TARGET ${host})
            _vimo_gospodarz_testow(${host} ${kind} ${qt})
        endif()
        if(kind STREQUAL "qtest")
            # Qt Test defines the program's folders for QFINDTESTDATA and
            # QTEST_MAIN, which no test here uses; they differ from program
            # to program, and a file precompiled with one pair fits no other.
            target_compile_options(${t} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
        endif()
        target_precompile_headers(${t} REUSE_FROM ${host})
    endforeach()
endfunction()

# The target that compiles the file of one kind of test program or
# benchmark: the definitions and flags that every program of the kind has.
function(_vimo_gospodarz_testow host kind qt)
    add_library(${host} OBJECT ${VIMO_NAGLOWKI}/gospodarz.cpp)
    set_target_properties(${host} PROPERTIES UNITY_BUILD OFF)
    if(kind STREQUAL "qtest")
        target_link_libraries(${host} PRIVATE Qt6::Widgets Qt6::Test)
        target_compile_options(${host} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
    elseif(kind STREQUAL "gtest")
        target_link_libraries(${host} PRIVATE GTest::gtest)
        if(qt)
            target_link_libraries(${host} PRIVATE Qt6::Core)
        else()
            # Executables' code without Qt, whose requirements add -fPIC.
            set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
            target_compile_options(${host} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
        endif()
    else()
        target_link_libraries(${host} PRIVATE Qt6::Core)
        target_include_directories(${host} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    if(kind STREQUAL "bench")
        target_compile_options(${host} PRIVATE ${VIMO_BENCH_OPTIMIZE})
    else()
        _vimo_test_optimize(${host})
    endif()
    target_precompile_headers(${host} PRIVATE ${VIMO_NAGLOWKI}/testy_${kind}.h)
endfunction()

# GCC warns of a class with a base or member of a type of the anonymous
# namespace (-Wsubobject-linkage) when the class is not in the file being
# compiled: it takes that file for a header that several sources may
# include, each with a type of its own under one name. In a batch every
# source is such a file, yet included once: each test of a fixture kept
# private to its source, and each class holding its source's private types,
# was warned of (329 warnings in CI's tree) for doing what it should. The
# batches leave this warning out; a source compiled alone is its own main
# file and keeps it (the single-file pass, scripts/pojedyncze_pliki.sh, for
# what a real header declares). Called once the whole tree is read.
function(vimo_unity_batches)
    if(NOT CMAKE_UNITY_BUILD)
        return()
    endif()
    _vimo_cele_folderu(${CMAKE_SOURCE_DIR} targets)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            set_property(TARGET ${t} PROPERTY UNITY_BUILD_CODE_BEFORE_INCLUDE
                "#if defined(__cplusplus) && !defined(__clang__)\n#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n#endif")
        endif()
    endforeach()
endfunction()
