# The content loaders are instrumented for coverage, so that the fuzzers are guided by what they do.
target_compile_options(vrn_content PRIVATE -fsanitize=fuzzer-no-link)
foreach(target scene lwo gizmo)
  vrn_fuzz(${target} vrn_content vrn_engine)
endforeach()
