# Test helpers shared by every tests/ folder.
#
#   qvx_add_gtest(NAME SOURCES a.cpp b.cpp LIBS qvx_engine ... [PROPERTIES ctest properties])
#   qvx_add_qtest(NAME SOURCES a.cpp LIBS qvx_app ...)
#
# Both run without a display or a sound card: Qt uses its offscreen
# platform, SDL its dummy drivers. Test media is made with the ffmpeg
# command line into QVX_TEST_MEDIA_DIR and kept there between runs.
# Neither reaches the machine's D-Bus: both bus addresses lead nowhere,
# and a test of the desktop session starts buses of its own.

set(QVX_TEST_MEDIA_DIR ${CMAKE_BINARY_DIR}/test-media)
# The offscreen platform's screen is a common desktop's, 1280x1024, so that
# the windows keep their own sizes (a test of a smaller screen brings its own).
set(QVX_OFFSCREEN_SCREEN ${CMAKE_BINARY_DIR}/offscreen-screen.json)
file(WRITE ${QVX_OFFSCREEN_SCREEN}
  "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 1024}]}\n")
set(QVX_TEST_ENVIRONMENT
  QT_QPA_PLATFORM=offscreen:configfile=${QVX_OFFSCREEN_SCREEN}
  SDL_AUDIODRIVER=dummy
  SDL_VIDEODRIVER=dummy
  QVX_TEST_MEDIA_DIR=${QVX_TEST_MEDIA_DIR}
  QVX_BIN_DIR=${CMAKE_BINARY_DIR}/bin
  DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/qvx-tests/system_bus
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/qvx-tests/session_bus
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
  LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1)

function(qvx_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qvx_test_support GTest::gtest_main GTest::gmock)
  # The test environment goes through `env` as the tests' launcher: the
  # ENVIRONMENT property of discovered tests keeps only its first entry.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "env;${QVX_TEST_ENVIRONMENT}")
  # Listing the tests starts the executable: under ThreadSanitizer on a
  # loaded machine that can take longer than the default five seconds.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${ARG_PROPERTIES})
endfunction()

function(qvx_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qvx_test_support Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QVX_TEST_ENVIRONMENT}")
endfunction()
