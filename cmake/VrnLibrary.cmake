# vrn_library(NAME [DEPS lib...] [PUBLIC_DEPS lib...])
# One static library per subsystem, built from every .cpp file of the calling directory.
# Headers are included by path from the source root: #include "archive/data_archive.h".
function(vrn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)  # a subsystem whose code has not landed yet
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# vrn_test(NAME SOURCES... LIBS lib...)  A GoogleTest program registered with CTest.
function(vrn_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VRN_BINARY_DIR=${PROJECT_BINARY_DIR}"
                       # a second variable: a ';' inside one property value does not survive test discovery
                       ENVIRONMENT_MODIFICATION "VRN_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}")
endfunction()
