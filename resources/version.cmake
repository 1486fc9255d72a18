# Writes version.cpp from version.cpp.in with the git revision of SOURCE_DIR. Runs at every build, so that
# the revision follows commits without a new configure; the file is rewritten only when its text changes,
# so nothing relinks when the revision stays.
# -DSOURCE_DIR=... -DVERSION=... -DIN=version.cpp.in -DOUT=version.cpp
set(VRN_VERSION ${VERSION})
set(VRN_REVISION "")
find_program(GIT git)
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12 --exclude=*
                  OUTPUT_VARIABLE VRN_REVISION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
configure_file(${IN} ${OUT} @ONLY)
