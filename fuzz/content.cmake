foreach(target scene lwo gizmo)
  vrn_fuzz(${target} vrn_content vrn_engine vrn_formats)
endforeach()
# The playing targets run the scene as the offline tools do, through their playback session.
foreach(target scene_play order_track)
  vrn_fuzz(${target} vrn_tool_support vrn_content vrn_engine vrn_raster vrn_formats)
  target_sources(fuzz_${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/playback_session.cpp)
endforeach()
