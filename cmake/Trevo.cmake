# Helpers that keep every layer's build the same shape.
#
# A layer is one static library made of every .cpp below its folder, so that a
# new source file needs no edit here. The layers it may use are named in DEPS;
# a layer never names one above it.

set(TREVO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

function(trevo_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # Headers are listed too, so that the Qt layer's meta-object compiler sees
  # every class it must process, whichever source includes it.
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # An empty layer still exists so that the layers above can link to it.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_layer.cpp)
    file(WRITE ${stub} "// ${name}: nothing here yet\n")
    set(srcs ${stub})
  endif()
  add_library(trevo_${name} STATIC ${srcs} ${hdrs})
  target_include_directories(trevo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(trevo_${name} PRIVATE ${TREVO_WARNINGS})
  target_link_libraries(trevo_${name} PUBLIC ${L_DEPS})
endfunction()

# One GoogleTest executable per layer, from every .cpp in the test folder.
function(trevo_gtest name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_compile_options(test_${name} PRIVATE ${TREVO_WARNINGS})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} trevo_testsupport
                        GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(test_${name} PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
