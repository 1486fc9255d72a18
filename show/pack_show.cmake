# Runs at build time: generate the show's files, make the draw-order tracks by playing their scenes,
# pack everything into the archive. Inputs: MAKE_SHOW, VRN, STAGING, OUT.
file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING})
set(manifest ${STAGING}/../show-tracks.txt)
execute_process(COMMAND ${MAKE_SHOW} ${STAGING} ${manifest} COMMAND_ERROR_IS_FATAL ANY)

file(STRINGS ${manifest} tracks)
foreach(line ${tracks})
  string(REPLACE " " ";" keys "${line}")
  list(GET keys 0 scene)
  list(GET keys 1 track)
  # A frame that overflows the player's pools (status 3, listed in the report) fails the build too.
  execute_process(COMMAND ${VRN} track build --data ${STAGING} ${scene} ${STAGING}/${track}
                  RESULT_VARIABLE status OUTPUT_VARIABLE report)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vrn track build ${scene} failed (${status}): ${report}")
  endif()
endforeach()

execute_process(COMMAND ${VRN} archive create ${OUT} -C ${STAGING} d:/lumavo d:/devellop
                COMMAND_ERROR_IS_FATAL ANY)
