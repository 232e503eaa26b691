# pinbloom_library(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# A library made of include/ (public headers), src/ (sources and private
# headers) and test/ (GoogleTest sources). Sources are globbed so that adding a
# file does not mean touching this folder's CMakeLists. A folder with no
# sources yet becomes an INTERFACE library.
function(pinbloom_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  if(_src)
    add_library(${target} STATIC ${_src})
    target_include_directories(${target}
      PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
      PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS}
      pinbloom_warnings pinbloom_sanitizers)
  else()
    add_library(${target} INTERFACE)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/include")
      target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/include")
    endif()
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  if(PINBLOOM_TESTS)
    file(GLOB_RECURSE _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/test/*.cpp")
    if(_tests)
      add_executable(${target}_tests ${_tests})
      target_include_directories(${target}_tests PRIVATE
        "${CMAKE_CURRENT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}/test")
      target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS}
        pinbloom_test_support GTest::gtest GTest::gmock GTest::gtest_main
        pinbloom_warnings pinbloom_sanitizers)
      gtest_discover_tests(${target}_tests
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${target})
    endif()
  endif()
endfunction()
