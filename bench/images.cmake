find_package(JPEG REQUIRED)
vrn_bench(images vrn_images JPEG::JPEG)
target_sources(bench_images PRIVATE ${PROJECT_SOURCE_DIR}/tests/images/image_writers.cpp)
