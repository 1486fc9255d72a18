# The archive and codec are instrumented for coverage too, so that the fuzzer is guided by what they do.
target_compile_options(vrn_archive PRIVATE -fsanitize=fuzzer-no-link)
vrn_fuzz(archive vrn_archive)
# The codec targets hold the optimised coder against the reference transcription.
foreach(target archive_decode archive_encode)
  vrn_fuzz(${target} vrn_archive)
  target_sources(fuzz_${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/archive/lzari_reference.cpp)
endforeach()
