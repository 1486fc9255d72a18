vrn_fuzz(archive vrn_archive)
# The codec targets hold the optimised coder against the reference transcription.
foreach(target archive_decode archive_encode)
  vrn_fuzz(${target} vrn_archive)
  target_sources(fuzz_${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/archive/lzari_reference.cpp)
endforeach()
