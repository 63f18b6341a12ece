# Test programs of long sweeps (hundreds of thousands of property calls,
# random samples of 10^5 states and more) run against a library compiled
# with optimisation, so that the whole suite stays within its time on two
# cores. In a sanitizer build (or one without optimisation) the library
# sources, the Modelica stand-in and the test helpers are compiled once more
# here into zelmo_optimised_objects, with -O1, without the sanitizers and
# without debug information (about a third less compile time than -O2 -g, the
# copy being a sixth of the test build); in optimised builds that target is
# simply the test helpers with the library of the build.
#
#   zelmo_add_optimised_test_program(<name> <sources...>)
#
# builds test_<name> from the sources against it; register it with
# zelmo_add_test_program(<name>) as any other program.
set(ZELMO_OPTIMISED_COPY OFF)
if(ZELMO_SANITIZE OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(ZELMO_OPTIMISED_COPY ON)
endif()
if(ZELMO_OPTIMISED_COPY)
  set(ZELMO_OPTIMISED_OPTIONS -Wall -Wextra -Wformat=2 -Wformat-security -O1 -g0)
  add_library(zelmo_optimised_objects OBJECT ${ZELMO_SOURCES}
    ${CMAKE_SOURCE_DIR}/platform/modelica/ModelicaStandIn.c ${ZELMO_TEST_SUPPORT})
  # The directory's options carry the sanitizers: replaced, not added to.
  set_target_properties(zelmo_optimised_objects PROPERTIES COMPILE_OPTIONS "${ZELMO_OPTIMISED_OPTIONS}")
  # As in the library itself: the packed cells without fused multiply-adds.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/interpolation/PackedCells.cpp
    PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
  # The generated family files, thin brackets around the solvers, as in the
  # sanitizer build without optimisation: optimised they were the longest
  # compiles of the copy (together a fifth of its compile time,
  # VLEFluidFunctions.cpp alone a minute), while the sweeps' calls through
  # them take about a tenth longer (a few seconds in all).
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/vle/VLEFluidFunctions.cpp
    ${CMAKE_SOURCE_DIR}/src/vle/VLEBlockFunctions.cpp ${CMAKE_SOURCE_DIR}/src/vle/VLECachedFunctions.cpp
    ${CMAKE_SOURCE_DIR}/src/gas/GasFunctions.cpp ${CMAKE_SOURCE_DIR}/src/gas/MoistAirFunctions.cpp
    PROPERTIES COMPILE_OPTIONS -O0)
  target_include_directories(zelmo_optimised_objects PUBLIC
    ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/include ${RAPIDJSON_INCLUDE_DIRS}
    ${CMAKE_SOURCE_DIR}/platform/modelica ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tools)
  target_compile_definitions(zelmo_optimised_objects PUBLIC
    ZELMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZELMO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(zelmo_optimised_objects PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m GTest::gtest)
else()
  add_library(zelmo_optimised_objects INTERFACE)
  target_link_libraries(zelmo_optimised_objects INTERFACE zelmo_test_support)
endif()

function(zelmo_add_optimised_test_program name)
  add_executable(test_${name} ${ARGN})
  target_link_libraries(test_${name} PRIVATE zelmo_optimised_objects GTest::gtest_main GTest::gtest)
  if(ZELMO_OPTIMISED_COPY)
    set_target_properties(test_${name} PROPERTIES COMPILE_OPTIONS "${ZELMO_OPTIMISED_OPTIONS}" LINK_OPTIONS "")
  endif()
endfunction()
