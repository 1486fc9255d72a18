# The slow reference LZARI coder that the tests, the benchmark and the fuzzers hold the optimised coder
# against: one library, whichever of those trees is configured.
include_guard(GLOBAL)
add_library(vrn_lzari_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/lzari_reference.cpp)
target_include_directories(vrn_lzari_reference PUBLIC ${PROJECT_SOURCE_DIR})
