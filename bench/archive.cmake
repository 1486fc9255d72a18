include(${PROJECT_SOURCE_DIR}/tests/archive/lzari_reference.cmake)
vrn_bench(archive vrn_archive vrn_lzari_reference)
