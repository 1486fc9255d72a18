# The decoders are instrumented for coverage too, so that the fuzzer is guided by what they do.
target_compile_options(vrn_images PRIVATE -fsanitize=fuzzer-no-link)
foreach(module bmp tga ilbm jpeg)
  vrn_fuzz(image_${module} vrn_images)
endforeach()
