# Special test targets of core/: the libFuzzer runs of the calculator's
# parser, the local-table reader and the record-file reader. The fuzzers need
# clang; they are built as a separate project (tests/fuzz) so the rest of the
# tree keeps its compiler. Without clang and its libFuzzer runtime
# (libclang-rt-14-dev) the tests are skipped.
find_program(VPDM_CLANGXX NAMES clang++ clang++-14)
set(fuzz_runtime "")
if(VPDM_CLANGXX)
  execute_process(COMMAND ${VPDM_CLANGXX} -print-resource-dir OUTPUT_VARIABLE clang_resource_dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(fuzz_runtime ${clang_resource_dir}/lib/linux/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a)
endif()
if(VPDM_CLANGXX AND EXISTS "${fuzz_runtime}")
  include(ExternalProject)
  set(fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/core_fuzz)
  ExternalProject_Add(core_fuzz_build
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz
    BINARY_DIR ${fuzz_dir}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VPDM_CLANGXX} -DVPDM_ROOT=${PROJECT_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Debug
    BUILD_ALWAYS ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${fuzz_dir} -j 4
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${fuzz_dir}/calc_fuzz ${fuzz_dir}/ltb_fuzz ${fuzz_dir}/recfile_fuzz)
  # A bounded run of each: 20 seconds from its seeds; any crash fails the test.
  foreach(target calc ltb recfile)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/seeds_${target})
    if(target STREQUAL "calc")
      set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/seeds)
    endif()
    file(MAKE_DIRECTORY ${fuzz_dir}/corpus_${target})
    add_test(NAME ${target}_fuzz
      COMMAND ${fuzz_dir}/${target}_fuzz -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              ${fuzz_dir}/corpus_${target} ${seeds}
      WORKING_DIRECTORY ${fuzz_dir})
    set_tests_properties(${target}_fuzz PROPERTIES LABELS unit TIMEOUT 300
      ENVIRONMENT "VPDM_MESSAGES=${PROJECT_SOURCE_DIR}/data/messages;VPDM_DIR=${PROJECT_SOURCE_DIR}/data")
  endforeach()
else()
  message(STATUS "clang++ or its libFuzzer runtime not found: the core fuzzers are not built")
endif()
