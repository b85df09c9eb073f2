# A coverage-guided fuzzer per plug-in (configure with clang, -DSANITIZE=ON and
# -DFUZZ=ON): fuzz/NAME_fuzz links the plug-in's own sources, instrumented, with
# the own host and the argument decoder.  ctest replays each seed corpus and
# runs a fixed number of inputs from a fixed seed (a few seconds); `make fuzz`
# runs them longer.
find_package(OpenMP REQUIRED)
add_compile_options(-fsanitize=fuzzer-no-link)
set(FUZZ_TEST_RUNS 10000 CACHE STRING "Inputs each fuzzer runs under ctest")
set(fuzz_dir ${CMAKE_SOURCE_DIR}/tests/fuzz)

add_library(fuzz_common OBJECT ${fuzz_dir}/harness.cpp ${fuzz_dir}/decoder.cpp ${fuzz_dir}/targets.cpp
                               ${CMAKE_SOURCE_DIR}/host/host.cpp)
target_include_directories(fuzz_common PRIVATE ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR}/host/mex ${fuzz_dir})
add_custom_target(fuzzers)

# add_fuzzer(NAME SOURCES sources... LIBS libraries...): the fuzzer of plug-in NAME
# built from its sources and shared modules.
function(add_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 fuzzer "" "" "SOURCES;LIBS")
  set(named ${CMAKE_BINARY_DIR}/fuzz/${name}_name.cpp)
  file(GENERATE OUTPUT ${named} CONTENT "extern const char fuzz_plugin_name[] = \"${name}\";\n")
  add_executable(${name}_fuzz ${fuzzer_SOURCES} ${named} $<TARGET_OBJECTS:fuzz_common>)
  target_include_directories(${name}_fuzz PRIVATE ${PLUGIN_INCLUDES} ${CMAKE_SOURCE_DIR}/host/mex)
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name}_fuzz PRIVATE ${fuzzer_LIBS} OpenMP::OpenMP_CXX dl)
  set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${name}_fuzz)
  add_test(NAME fuzz_${name} COMMAND ${fuzz_dir}/run ${CMAKE_BINARY_DIR} ${FUZZ_TEST_RUNS} 1 ${name})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
