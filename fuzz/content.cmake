foreach(target scene lwo gizmo)
  vrn_fuzz(${target} vrn_content vrn_engine vrn_formats)
endforeach()
