# Special test targets of core/: the libFuzzer run of the calculator's parser.
# The fuzzer needs clang; it is built as a separate project (tests/fuzz) so the
# rest of the tree keeps its compiler. Without clang and its libFuzzer runtime
# (libclang-rt-14-dev) the test is skipped.
find_program(VPDM_CLANGXX NAMES clang++ clang++-14)
set(fuzz_runtime "")
if(VPDM_CLANGXX)
  execute_process(COMMAND ${VPDM_CLANGXX} -print-resource-dir OUTPUT_VARIABLE clang_resource_dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(fuzz_runtime ${clang_resource_dir}/lib/linux/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a)
endif()
if(VPDM_CLANGXX AND EXISTS "${fuzz_runtime}")
  include(ExternalProject)
  set(fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/calc_fuzz)
  ExternalProject_Add(calc_fuzz_build
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz
    BINARY_DIR ${fuzz_dir}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VPDM_CLANGXX} -DVPDM_ROOT=${PROJECT_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Debug
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${fuzz_dir}/calc_fuzz)
  file(MAKE_DIRECTORY ${fuzz_dir}/corpus)
  # A bounded run: 20 seconds from the seeds; any crash fails the test.
  add_test(NAME calc_fuzz
    COMMAND ${fuzz_dir}/calc_fuzz -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
            ${fuzz_dir}/corpus ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/seeds
    WORKING_DIRECTORY ${fuzz_dir})
  set_tests_properties(calc_fuzz PROPERTIES LABELS unit TIMEOUT 300
    ENVIRONMENT "VPDM_MESSAGES=${PROJECT_SOURCE_DIR}/data/messages;VPDM_DIR=${PROJECT_SOURCE_DIR}/data")
else()
  message(STATUS "clang++ or its libFuzzer runtime not found: the calculator fuzzer is not built")
endif()
