# drovask_test(<name> SOURCES <files...> LIBS <targets...> [PROCESSORS <n>])
# One GoogleTest executable; each test case becomes its own ctest entry, so cases run in
# separate processes (game statics are process-wide) and in parallel. A case that starts peer
# processes counts as PROCESSORS cases for ctest -j, so a loaded run does not starve their timing.
function(drovask_test name)
  cmake_parse_arguments(T "" "PROCESSORS" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_PROCESSORS)
    set(T_PROCESSORS 1)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE DROVASK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 120 PROCESSORS ${T_PROCESSORS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
