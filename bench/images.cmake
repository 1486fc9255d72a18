vrn_bench(images vrn_images vrn_formats)
target_sources(bench_images PRIVATE ${PROJECT_SOURCE_DIR}/tests/images/image_writers.cpp)
