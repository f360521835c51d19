cmake_minimum_required(VERSION 3.20)
# Runs tools/demo.sh on a copy of the demo with no display and an engine already built
# (DEMO_ENGINE): it must end by itself with status 0, print the path of the last frame
# it saved and leave a PNG there. Prints "SKIPPED" without xvfb-run.
# Usage: cmake -DROOT=<source tree> -DENGINE=<engine> -DWORK=<folder> -P RunDemoScript.cmake
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message(STATUS "SKIPPED: no xvfb-run")
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tools" "${WORK}/demo")
file(COPY "${ROOT}/tools/demo.sh" DESTINATION "${WORK}/tools")
file(GLOB demo_files "${ROOT}/demo/*.cs" "${ROOT}/demo/*.png" "${ROOT}/demo/*.kqf")
file(COPY ${demo_files} DESTINATION "${WORK}/demo")
execute_process(COMMAND env -u DISPLAY "DEMO_ENGINE=${ENGINE}" ENGINE_NO_MESSAGE_BOX=1
                        "ENGINE_INSTANCE_DIR=${WORK}" bash "${WORK}/tools/demo.sh"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 150)
set(shot "${WORK}/demo/saved/lastFrame.png")
set(said "No display: the demo's last frame is ${shot}\n")
string(FIND "${out}" "${said}" at)
set(signature "")
if(EXISTS "${shot}")
  file(READ "${shot}" signature LIMIT 4 HEX)
endif()
if(NOT rc STREQUAL "0" OR at EQUAL -1 OR NOT signature STREQUAL "89504e47")
  message(FATAL_ERROR "demo.sh: exit ${rc}, PNG signature '${signature}'\n--- stdout\n${out}--- stderr\n${err}")
endif()
message(STATUS "demo.sh ended and saved ${shot}")
