# The display's input channel: the JSON events a page sends.
add_executable(display_input_fuzzer
  display_input_fuzzer.cc
  ${CMAKE_SOURCE_DIR}/ui/web/display_input.cc
  ${CMAKE_SOURCE_DIR}/platform/text.cc
)
target_compile_options(display_input_fuzzer PRIVATE ${sanitize})
target_link_options(display_input_fuzzer PRIVATE ${sanitize})

set(GLOSSA_DISPLAY_FUZZ_SECONDS 15 CACHE STRING "How long the test run of the display input fuzzer lasts")
add_test(NAME fuzz_display_input
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
          ${CMAKE_CURRENT_SOURCE_DIR}/run_fuzzer.sh $<TARGET_FILE:display_input_fuzzer>
          ${CMAKE_CURRENT_SOURCE_DIR}/display_input_corpus ${CMAKE_CURRENT_BINARY_DIR}/display_input_corpus
          ${GLOSSA_DISPLAY_FUZZ_SECONDS})
set_tests_properties(fuzz_display_input PROPERTIES TIMEOUT 120)
