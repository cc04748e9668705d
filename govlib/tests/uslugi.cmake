# The service units of fiskwire (JPK upload, HTTP transport, e-Deklaracje
# gateway, JPK micro, VAT-payer check): what they link and their tests.
# Included from the library's CMakeLists; paths are relative to govlib/.
set(FISKWIRE_USLUGI_DEPS CURL::libcurl PkgConfig::LIBZIP nlohmann_json::nlohmann_json OpenSSL::Crypto LibXml2::LibXml2)
target_link_libraries(fiskwire_obj PRIVATE ${FISKWIRE_USLUGI_DEPS})
target_link_libraries(fiskwire PRIVATE ${FISKWIRE_USLUGI_DEPS})
target_link_libraries(fiskwire_static PUBLIC ${FISKWIRE_USLUGI_DEPS})

if(VIMO_BUILD_TESTS)
    add_library(fiskwire_uslugi_test STATIC tests/uslugi_testpki.cpp tests/uslugi_standin.cpp)
    target_link_libraries(fiskwire_uslugi_test PUBLIC fiskwire_static OpenSSL::Crypto nlohmann_json::nlohmann_json)
    target_include_directories(fiskwire_uslugi_test PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    # The system interpreter when there is one: a version manager's shim in
    # PATH costs a noticeable start-up for every stand-in.
    find_program(USLUGI_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
    if(NOT USLUGI_PYTHON3)
        set(USLUGI_PYTHON3 python3)
    endif()
    target_compile_definitions(fiskwire_uslugi_test PRIVATE
        STANDIN_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/tests/standin/standin.py"
        STANDIN_PYTHON="${USLUGI_PYTHON3}")

    # The same stand-in and test PKI for programs that reach the library only
    # through its C interface (posto's tests): no internal settings, the
    # addresses come from the fiskwire.dll.ini the test writes.
    add_library(fiskwire_standin STATIC tests/uslugi_testpki.cpp tests/uslugi_standin.cpp)
    target_link_libraries(fiskwire_standin PUBLIC OpenSSL::Crypto nlohmann_json::nlohmann_json)
    target_include_directories(fiskwire_standin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_definitions(fiskwire_standin PRIVATE USLUGI_BEZ_BIBLIOTEKI
        STANDIN_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/tests/standin/standin.py"
        STANDIN_PYTHON="${USLUGI_PYTHON3}")

    foreach(t jpk transport bramka micro_vat)
        vimo_add_gtest(NAME uslugi_${t}_test SOURCES tests/uslugi_${t}_test.cpp LIBS fiskwire_uslugi_test)
    endforeach()
    # Through the C interface, with the shared test fixtures of the library.
    vimo_add_gtest(NAME uslugi_eksporty_test SOURCES tests/uslugi_eksporty_test.cpp
        LIBS fiskwire_uslugi_test fiskwire_testlib)
endif()
