vrn_bench(show vrn_driver)
add_dependencies(bench_show show)
target_compile_definitions(bench_show PRIVATE VRN_SHOW_ARCHIVE="${CMAKE_BINARY_DIR}/lumavo.klx")
