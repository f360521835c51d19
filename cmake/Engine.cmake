# One static library per subsystem folder. Script-visible classes and functions
# register through static records, so every consumer links all of them whole.
set_property(GLOBAL PROPERTY ENGINE_LIBRARIES "")

# engine_library(<folder> [LIBS <external targets...>])
# Builds every .cpp below source/<folder> into the library eng_<folder>.
function(engine_library folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/source/${folder}/*.cpp"
       "${PROJECT_SOURCE_DIR}/source/${folder}/*.c")
  if(NOT srcs)
    set(srcs "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(eng_${name} STATIC ${srcs})
  target_include_directories(eng_${name} PUBLIC "${PROJECT_SOURCE_DIR}/source")
  if(ARG_LIBS)
    target_link_libraries(eng_${name} PUBLIC ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ENGINE_LIBRARIES eng_${name})
endfunction()

# Links every subsystem library into <target>, whole.
function(engine_link_all target)
  get_property(libs GLOBAL PROPERTY ENGINE_LIBRARIES)
  string(REPLACE ";" "," csv "${libs}")
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${csv}>")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/source")
endfunction()

# engine_test(<folder> [DISPLAY]): one GoogleTest executable from tests/<folder>/*.cpp.
# DISPLAY: some of its tests open windows on the shared X display, so its tests
# never run at the same time as other such tests.
function(engine_test folder)
  cmake_parse_arguments(ARG "DISPLAY" "" "" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  engine_link_all(${name}_tests)
  target_link_libraries(${name}_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  gtest_discover_tests(${name}_tests
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "ENGINE_NO_MESSAGE_BOX=1;ENGINE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ENGINE_BINARY=$<TARGET_FILE:engine>"
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests splits a list-valued property into separate arguments, so only
  # the first variable above would reach the tests: set the whole environment on every
  # discovered test from an include file that runs after the discovered list is loaded.
  set(env "ENGINE_NO_MESSAGE_BOX=1;ENGINE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ENGINE_BINARY=$<TARGET_FILE:engine>")
  set(lock "")
  if(ARG_DISPLAY)
    set(lock " RESOURCE_LOCK display")
  endif()
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_env.cmake" CONTENT
"foreach(test IN LISTS ${name}_tests_TESTS)
  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${env}\"${lock})
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_env.cmake")
endfunction()
