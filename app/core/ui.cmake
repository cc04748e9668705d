# vimo_core_ui: the program frame's screens (tform_*.cpp), kept apart so
# that vimo_core itself builds without Widgets.
target_link_libraries(vimo_core PUBLIC platform_ini PRIVATE platform_protect)

file(GLOB VIMO_CORE_UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tform_*.cpp)
add_library(vimo_core_ui STATIC ${VIMO_CORE_UI_SOURCES})
target_include_directories(vimo_core_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vimo_core_ui PUBLIC vimo_core vimo_grids Qt6::Widgets)
# The update check of the version panel.
target_link_libraries(vimo_core_ui PRIVATE vimo_uslugi)

file(GLOB VIMO_CORE_UI_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tform_*_qtest.cpp)
foreach(t ${VIMO_CORE_UI_TESTS})
    get_filename_component(name ${t} NAME_WE)
    vimo_add_qtest(NAME core_${name} SOURCES ${t} LIBS vimo_core_ui vimo_testing)
endforeach()
