# Installs the build into a fresh prefix and runs the installed program: the help file
# must be in share/spiegelflug, and F1 in the change-password dialog must open it there.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P install_test.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/windows)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
if(NOT EXISTS ${WORK_DIR}/prefix/share/spiegelflug/ZEMLARO.HLP)
  message(FATAL_ERROR "the help file is not installed into share/spiegelflug")
endif()

# Protection on, so that button 109 opens the change-password dialog. Alt+S is the help
# window's "Schließen"; with the failed-help box instead it does nothing, and the two
# Escapes then leave the configuration dialog open (the run stalls with status 3).
file(WRITE ${WORK_DIR}/windows/control.ini "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n")
file(WRITE ${WORK_DIR}/input.txt
     "100 key shift+tab\n200 key space\n300 key f1\n400 key alt+s\n500 key escape\n600 key escape\n")
execute_process(COMMAND ${WORK_DIR}/prefix/bin/spiegelflug --headless
                        --windows-dir ${WORK_DIR}/windows --input ${WORK_DIR}/input.txt /c
                RESULT_VARIABLE status ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the installed program did not open its help (status ${status}): ${errors}")
endif()
