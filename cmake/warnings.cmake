# Warnings for the project's own targets. Third-party headers come in as SYSTEM
# includes, so they never trip these.
function(spiegelflug_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(SPIEGELFLUG_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()
