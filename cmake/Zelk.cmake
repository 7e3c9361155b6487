# Adds every direct or nested folder of ROOT that holds a CMakeLists.txt
# (a folder with its own CMakeLists.txt is responsible for its sub-folders).
function(zelk_add_subdirectories root)
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/${root})
  if(NOT IS_DIRECTORY ${base})
    return()
  endif()
  file(GLOB_RECURSE lists RELATIVE ${base} CONFIGURE_DEPENDS ${base}/*/CMakeLists.txt)
  list(SORT lists)
  set(added "")
  foreach(l ${lists})
    get_filename_component(dir ${l} DIRECTORY)
    set(skip FALSE)
    foreach(a ${added})
      string(FIND "${dir}/" "${a}/" pos)
      if(pos EQUAL 0)
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip)
      add_subdirectory(${base}/${dir} ${CMAKE_CURRENT_BINARY_DIR}/${root}/${dir})
      list(APPEND added ${dir})
    endif()
  endforeach()
endfunction()

# zelk_library(NAME SOURCES ... DEPS ...): a static library of the plug-in or a platform layer.
function(zelk_library name)
  cmake_parse_arguments(Z "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${Z_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${Z_DEPS} PRIVATE ${Z_PRIVATE_DEPS})
endfunction()

# zelk_test(NAME SOURCES ... DEPS ... [ENV NAME=VALUE ...]): one GoogleTest program,
# registered with CTest; ENV adds variables to the program's environment (it
# runs through "cmake -E env", as test discovery passes no lists of values on).
include(GoogleTest)

function(zelk_test name)
  cmake_parse_arguments(Z "" "" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${Z_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${Z_DEPS} zelk_testsupport GTest::gtest_main GTest::gmock)
  if(Z_ENV)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${Z_ENV})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "ZELK_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}" LABELS "${Z_LABELS}")
endfunction()
