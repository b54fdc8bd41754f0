# korvane_test(NAME LIBS lib... [ENV VAR=VALUE...] [PROPERTIES NAME VALUE...])
# One GoogleTest executable from every .cpp in the calling folder; each case becomes a CTest test
# with the given test properties. The environment is set inside the binary
# (tests/common/test_env.cpp), so the cases run the same under ctest, by hand or under a debugger.
function(korvane_test name)
  cmake_parse_arguments(KT "" "" "LIBS;ENV;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources} "${PROJECT_SOURCE_DIR}/tests/common/test_env.cpp")
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/common")
  string(JOIN "|" env KORVANE_VIDEO=headless KORVANE_LOCK=off ${KT_ENV})
  target_compile_definitions(${name} PRIVATE
    KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}"
    KORVANE_TEST_ENV="${env}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${KT_PROPERTIES})
endfunction()
