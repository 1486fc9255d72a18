vrn_bench(archive vrn_archive)
target_sources(bench_archive PRIVATE ${PROJECT_SOURCE_DIR}/tests/archive/lzari_reference.cpp)
