# Configures and builds the program without SDL: the plain X11 and Wayland paths need
# none, so the executable must build and name no SDL library among the ones it loads.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DC=... -P without_sdl_test.cmake
# The build folder is kept between runs, so that a second run builds only what changed.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}
                        -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${C}
                        -DSPIEGELFLUG_SDL=OFF -DSPIEGELFLUG_TESTS=OFF
                        -DSPIEGELFLUG_BENCHMARKS=OFF -DSPIEGELFLUG_WINE_TESTS=OFF
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring with -DSPIEGELFLUG_SDL=OFF failed: ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target spiegelflug --parallel 4
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building with -DSPIEGELFLUG_SDL=OFF failed: ${output}")
endif()
execute_process(COMMAND readelf --dynamic ${WORK_DIR}/host/spiegelflug
                OUTPUT_VARIABLE dynamic RESULT_VARIABLE read)
if(NOT read EQUAL 0)
  message(FATAL_ERROR "readelf cannot read the built program")
endif()
if(dynamic MATCHES "libSDL2")
  message(FATAL_ERROR "the program built without SDL still needs it:\n${dynamic}")
endif()
if(NOT dynamic MATCHES "libX11" OR NOT dynamic MATCHES "libwayland-client")
  message(FATAL_ERROR "the program built without SDL lacks the plain X11 or Wayland path:\n${dynamic}")
endif()
