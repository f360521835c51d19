# Runs the engine on SCRIPT in a fresh folder WORK and compares what it printed
# with the .out file beside the script. The engine echoes every console line
# printed from the entry script on to its standard output when
# ENGINE_ECHO_STDOUT is set; that output must equal NAME.out exactly. The exit
# code must be 0, or the number in NAME.rc when that file exists. NAME.args, when
# present, holds further command-line arguments (words separated by spaces), and
# NAME.copies names files of the source tree copied into the folder. In place
# of NAME.out, NAME.lines lists lines that must all appear in the output, in order
# (for runs whose output also holds lines of the machine, such as its GL driver).
get_filename_component(dir "${SCRIPT}" DIRECTORY)
get_filename_component(stem "${SCRIPT}" NAME_WE)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${SCRIPT}" DESTINATION "${WORK}")
if(EXISTS "${dir}/${stem}")
  file(COPY "${dir}/${stem}/" DESTINATION "${WORK}")
endif()
# NAME.copies: one "<file in the source tree> <path in the folder>" a line, files
# that a test shares with the rest of the tree (the demo's scripts and pictures).
if(EXISTS "${dir}/${stem}.copies")
  get_filename_component(root "${dir}/../.." ABSOLUTE)
  file(STRINGS "${dir}/${stem}.copies" copies)
  foreach(copy IN LISTS copies)
    separate_arguments(pair UNIX_COMMAND "${copy}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    configure_file("${root}/${from}" "${WORK}/${to}" COPYONLY)
  endforeach()
endif()
set(args "")
if(EXISTS "${dir}/${stem}.args")
  file(READ "${dir}/${stem}.args" args)
  string(STRIP "${args}" args)
  separate_arguments(args UNIX_COMMAND "${args}")
endif()
# A display of the test's own from ctest's "displays" resource (tools/test.sh).
set(display_env "")
if(DEFINED ENV{CTEST_RESOURCE_GROUP_0_DISPLAYS}
   AND "$ENV{CTEST_RESOURCE_GROUP_0_DISPLAYS}" MATCHES "id:x([0-9]+)")
  set(display_env "DISPLAY=:${CMAKE_MATCH_1}" "ENGINE_INSTANCE_DIR=${WORK}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ENGINE_ECHO_STDOUT=1 ENGINE_NO_MESSAGE_BOX=1 ${display_env}
                        "${ENGINE}" "${stem}.cs" ${args}
  WORKING_DIRECTORY "${WORK}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 100)
set(expected_rc 0)
if(EXISTS "${dir}/${stem}.rc")
  file(READ "${dir}/${stem}.rc" expected_rc)
  string(STRIP "${expected_rc}" expected_rc)
endif()
set(expected "")
if(EXISTS "${dir}/${stem}.out")
  file(READ "${dir}/${stem}.out" expected)
endif()
set(matched TRUE)
if(EXISTS "${dir}/${stem}.lines")
  file(STRINGS "${dir}/${stem}.lines" wanted)
  set(rest "${out}")
  foreach(line IN LISTS wanted)
    string(FIND "${rest}" "${line}\n" at)
    if(at EQUAL -1)
      set(matched FALSE)
      set(expected "missing, in order: ${line}\n")
      break()
    endif()
    string(LENGTH "${line}\n" skip)
    math(EXPR at "${at} + ${skip}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
elseif(NOT out STREQUAL expected)
  set(matched FALSE)
endif()
if(NOT matched OR NOT rc STREQUAL expected_rc)
  file(WRITE "${WORK}/actual.out" "${out}")
  message(FATAL_ERROR "script ${stem}: exit ${rc} (expected ${expected_rc})\n--- expected\n${expected}--- actual\n${out}--- stderr\n${err}")
endif()
