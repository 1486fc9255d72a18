# vrn archive extract's writer, built from the tool's own sources.
vrn_bench(archive_extract vrn_archive)
target_sources(bench_archive_extract PRIVATE ${PROJECT_SOURCE_DIR}/tools/archive_extraction.cpp
                                             ${PROJECT_SOURCE_DIR}/tools/atomic_output.cpp)
