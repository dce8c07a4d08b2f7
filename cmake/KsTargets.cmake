# Shared compile settings and helpers for the project's targets.

add_library(ks_warnings INTERFACE)
target_compile_options(ks_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# ks_add_library(name SHARED|STATIC SOURCES ... [LIBS ...])
# A library whose public headers live in <dir>/include.
function(ks_add_library name kind)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE ks_warnings ${A_PRIVATE_LIBS})
  if(kind STREQUAL "SHARED")
    # A library's calls of its own functions bind inside it when it is
    # loaded, not by a search of every library of the process (its data, and
    # so the single copies of inline functions' statics, are still shared).
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
endfunction()

# ks_add_test(name SOURCES ... [LIBS ...])
# One GoogleTest program registered with CTest. Tests run offscreen at 96 dpi.
function(ks_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ks_test_support ${A_LIBS} ks_warnings)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96;KS_BUILD_DIR=${CMAKE_BINARY_DIR};KS_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
