include(${PROJECT_SOURCE_DIR}/tests/archive/lzari_reference.cmake)
vrn_fuzz(archive vrn_archive)
# The codec targets hold the optimised coder against the reference transcription.
foreach(target archive_decode archive_encode)
  vrn_fuzz(${target} vrn_archive vrn_lzari_reference)
endforeach()
vrn_fuzz(plain_files vrn_archive)
