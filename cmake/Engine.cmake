# One static library per subsystem folder. Each names the engine libraries it uses
# (DEPS), lower layers first, so that a call up the layers fails to link. Script-visible
# classes and functions register through static records, so executables link every
# library whole.
set_property(GLOBAL PROPERTY ENGINE_LIBRARIES "")
set_property(GLOBAL PROPERTY ENGINE_USED_LIBRARIES "")

# engine_library(<folder> [BELOW_CONSOLE] [EXCLUDE <subfolders...>] [DEPS <folders...>]
#                [LIBS <external targets...>] [USES_HEADERS <files...>] [LAYERS <subfolders...>])
# Builds every .cpp below source/<folder> into the library eng_<folder> (a folder
# such as ZYP/view gives eng_ZYP_view). EXCLUDE: subfolders that are libraries of
# their own.
# BELOW_CONSOLE: a layer under the console; its script bindings (*Functions.cpp) go
# into eng_bindings, built above the console, instead.
# USES_HEADERS: headers of other libraries (paths below source/) it includes without
# declaring them, for the link check.
# LAYERS: subfolders layered inside the library, lowest first: for the link check, a
# file in one includes no header of a later one and uses no symbol its objects define.
set_property(GLOBAL PROPERTY ENGINE_BINDING_SOURCES "")
function(engine_library folder)
  cmake_parse_arguments(ARG "BELOW_CONSOLE" "" "EXCLUDE;DEPS;LIBS;USES_HEADERS;LAYERS" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/source/${folder}/*.cpp"
       "${PROJECT_SOURCE_DIR}/source/${folder}/*.c")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/source/${folder}/${sub}/")
  endforeach()
  if(ARG_BELOW_CONSOLE)
    set(bindings ${srcs})
    list(FILTER bindings INCLUDE REGEX "Functions\\.cpp$")
    list(FILTER srcs EXCLUDE REGEX "Functions\\.cpp$")
    set_property(GLOBAL APPEND PROPERTY ENGINE_BINDING_SOURCES ${bindings})
  endif()
  if(NOT srcs)
    set(srcs "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(eng_${name} STATIC ${srcs})
  target_include_directories(eng_${name} PUBLIC "${PROJECT_SOURCE_DIR}/source")
  set_target_properties(eng_${name} PROPERTIES ENGINE_FOLDER "${folder}" ENGINE_EXCLUDE "${ARG_EXCLUDE}"
                        ENGINE_USES_HEADERS "${ARG_USES_HEADERS}" ENGINE_LAYERS "${ARG_LAYERS}")
  engine_declare(eng_${name} DEPS ${ARG_DEPS} LIBS ${ARG_LIBS})
endfunction()

# engine_declare(<target> [DEPS <folders...>] [LIBS <external targets...>])
# Registers an engine library with the engine libraries and external targets it links.
function(engine_declare target)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  foreach(dep IN LISTS ARG_DEPS)
    # A folder such as ZYP/view names the library eng_ZYP_view.
    string(REPLACE "/" "_" dep "${dep}")
    target_link_libraries(${target} PUBLIC eng_${dep})
    set_property(GLOBAL APPEND PROPERTY ENGINE_USED_LIBRARIES eng_${dep})
    set_property(TARGET ${target} APPEND PROPERTY ENGINE_DEPS eng_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ENGINE_LIBRARIES ${target})
endfunction()

# Links every subsystem library into <target>, whole: the libraries no other one uses,
# which bring the rest with them, each once.
function(engine_link_all target)
  get_property(libs GLOBAL PROPERTY ENGINE_LIBRARIES)
  get_property(used GLOBAL PROPERTY ENGINE_USED_LIBRARIES)
  set(tops ${libs})
  if(used)
    list(REMOVE_ITEM tops ${used})
  endif()
  target_link_libraries(${target} PRIVATE ${tops})
  string(REPLACE ";" "," csv "${libs}")
  set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${csv}")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/source")
endfunction()

# engine_layer_checks([PENDING <folders...>]): for every engine library, a program linking
# that library whole with only what it declares, so that a call up the layers fails to
# link. They are part of the build, except the PENDING ones, which build only with the
# target "layer_check" (that builds them all).
function(engine_layer_checks)
  cmake_parse_arguments(ARG "" "" "PENDING" ${ARGN})
  get_property(libs GLOBAL PROPERTY ENGINE_LIBRARIES)
  add_custom_target(layer_check)
  foreach(lib IN LISTS libs)
    string(REGEX REPLACE "^eng_" "" folder "${lib}")
    set(exclude "")
    if(folder IN_LIST ARG_PENDING)
      set(exclude EXCLUDE_FROM_ALL)
    endif()
    add_executable(${lib}_layer_check ${exclude} "${PROJECT_SOURCE_DIR}/cmake/layerCheck.cpp")
    target_link_libraries(${lib}_layer_check PRIVATE ${lib})
    set_property(TARGET ${lib}_layer_check PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${lib}")
    add_dependencies(layer_check ${lib}_layer_check)
  endforeach()
  engine_write_link_data("${CMAKE_BINARY_DIR}/libraryLinks.txt" "${PROJECT_SOURCE_DIR}/source" ${libs})
endfunction()

# engine_write_link_data(<file> <source root> <targets...>): what cmake/checkLibraryLinks.py
# checks, written at generation: each library's folder below the root (ENGINE_FOLDER, none
# for a library of listed sources), the subfolders it excludes, the headers it may use
# undeclared, its layers lowest first (ENGINE_LAYERS) and then its object files, the
# libraries it declares (ENGINE_DEPS), its archive and its sources.
function(engine_write_link_data file root)
  set(text "nm ${CMAKE_NM}\nroot ${root}\n")
  foreach(lib IN LISTS ARGN)
    string(APPEND text "library ${lib}\n")
    get_target_property(folder ${lib} ENGINE_FOLDER)
    if(folder)
      string(APPEND text "folder ${folder}\n")
    endif()
    # One line per excluded subfolder, per header used undeclared and per layer, after its key.
    foreach(key IN ITEMS EXCLUDE USES_HEADERS LAYERS)
      get_target_property(values ${lib} ENGINE_${key})
      if(values)
        list(TRANSFORM values PREPEND "${key} ")
        list(JOIN values "\n" lines)
        string(APPEND text "${lines}\n")
      endif()
    endforeach()
    get_target_property(layers ${lib} ENGINE_LAYERS)
    if(layers)
      string(APPEND text "objects $<TARGET_OBJECTS:${lib}>\n")
    endif()
    get_target_property(deps ${lib} ENGINE_DEPS)
    if(deps)
      string(REPLACE ";" " " deps "${deps}")
      string(APPEND text "deps ${deps}\n")
    endif()
    string(APPEND text "archive $<TARGET_FILE:${lib}>\n")
    get_target_property(sources ${lib} SOURCES)
    get_target_property(base ${lib} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${base}")
      string(APPEND text "source ${source}\n")
    endforeach()
    string(APPEND text "end\n")
  endforeach()
  file(GENERATE OUTPUT "${file}" CONTENT "${text}")
endfunction()

# engine_test(<folder> [DISPLAY]): one GoogleTest executable from tests/<folder>/*.cpp.
# DISPLAY: some of its tests open windows, so each of its tests takes an X display of
# its own from ctest's "displays" resource (tools/test.sh starts the servers).
function(engine_test folder)
  cmake_parse_arguments(ARG "DISPLAY" "" "" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  if(ARG_DISPLAY)
    list(APPEND srcs "${PROJECT_SOURCE_DIR}/tests/displayFromResource.cpp")
  endif()
  add_executable(${name}_tests ${srcs})
  engine_link_all(${name}_tests)
  target_link_libraries(${name}_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  # The test framework and the standard headers the tests share are parsed once per
  # program, not once per file (about a fifth of a test file's compile).
  target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <algorithm> <cmath> <cstdlib> <cstring>
                            <filesystem> <fstream> <string> <vector>)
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
    set(lock " RESOURCE_GROUPS displays:1")
  endif()
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_env.cmake" CONTENT
"foreach(test IN LISTS ${name}_tests_TESTS)
  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${env}\"${lock})
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_env.cmake")
endfunction()
