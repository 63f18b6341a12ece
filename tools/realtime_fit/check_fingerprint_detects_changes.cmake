# Runs the fingerprint check of the real-time data sets on a copy of the
# source tree: the faithful copy passes; a changed byte in an input of the
# generator, or a damaged or missing fingerprint line in a set, fails and
# names the stale set.
#   cmake -DCHECKER=<realtime_data_fingerprint> -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch> -P <this file>
set(tree ${WORK_DIR}/tree)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${tree}/src/realtime ${tree}/tools)
file(COPY ${SOURCE_DIR}/src/helmholtz DESTINATION ${tree}/src)
file(COPY ${SOURCE_DIR}/src/realtime/data DESTINATION ${tree}/src/realtime)
foreach(source CurveKernel RTProperties RTSaturation RTRefrigerant RTInverse RTDataSets)
  file(COPY ${SOURCE_DIR}/src/realtime/${source}.cpp DESTINATION ${tree}/src/realtime)
endforeach()
file(COPY ${SOURCE_DIR}/tools/realtime_fit DESTINATION ${tree}/tools)

# expect(<0|1> <name> <text that must appear> <text that must not appear>)
function(expect want name present absent)
  execute_process(COMMAND ${CHECKER} ${tree} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(want EQUAL 0 AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the check failed: ${err}")
  elseif(want EQUAL 1 AND rc EQUAL 0)
    message(FATAL_ERROR "${name}: the check passed: ${out}")
  endif()
  if(present AND NOT err MATCHES "${present}")
    message(FATAL_ERROR "${name}: the message lacks '${present}': ${err}")
  endif()
  if(absent AND err MATCHES "${absent}")
    message(FATAL_ERROR "${name}: the message names '${absent}': ${err}")
  endif()
endfunction()

expect(0 "faithful copy" "" "")

# One changed byte in the middle of each input in turn makes every set stale.
foreach(input tools/realtime_fit/realtime_fit.cpp tools/realtime_fit/Fingerprint.h
        src/helmholtz/database/HelmholtzData_R410APPF.cpp src/helmholtz/TransportPropertiesWater.cpp
        src/realtime/RTProperties.cpp)
  file(READ ${tree}/${input} original)
  string(LENGTH "${original}" n)
  math(EXPR mid "${n} / 2")
  math(EXPR rest "${mid} + 1")
  string(SUBSTRING "${original}" 0 ${mid} head)
  string(SUBSTRING "${original}" ${mid} 1 byte)
  string(SUBSTRING "${original}" ${rest} -1 tail)
  if(byte STREQUAL "x")
    set(byte "y")
  else()
    set(byte "x")
  endif()
  file(WRITE ${tree}/${input} "${head}${byte}${tail}")
  expect(1 "changed ${input}" "R744Data.cpp is stale.*regenerate_realtime_data" "")
  expect(1 "changed ${input}" "R718Data.cpp is stale" "")
  file(WRITE ${tree}/${input} "${original}")
endforeach()

# CRLF line ends of an input keep the fingerprint.
file(READ ${tree}/tools/realtime_fit/realtime_fit.cpp original)
string(REPLACE "\n" "\r\n" crlf "${original}")
file(WRITE ${tree}/tools/realtime_fit/realtime_fit.cpp "${crlf}")
expect(0 "CRLF line ends" "" "")
file(WRITE ${tree}/tools/realtime_fit/realtime_fit.cpp "${original}")

# A damaged or missing fingerprint line makes that one set stale.
set(set ${tree}/src/realtime/data/R134aData.cpp)
file(READ ${set} original)
string(REGEX MATCH "inputs: [0-9a-f]+" line "${original}")
if(NOT line)
  message(FATAL_ERROR "R134aData.cpp carries no fingerprint")
endif()
string(REGEX REPLACE "inputs: [0-9a-f]" "inputs: g" damaged "${original}")
file(WRITE ${set} "${damaged}")
expect(1 "damaged fingerprint" "R134aData.cpp is stale" "R744Data.cpp")
string(REGEX REPLACE "// Fingerprint of the generator[^\n]*\n" "" missing "${original}")
file(WRITE ${set} "${missing}")
expect(1 "missing fingerprint" "R134aData.cpp is stale \\(fingerprint missing" "R1234yfData.cpp")
file(WRITE ${set} "${original}")
expect(0 "restored copy" "" "")

# A missing input is reported, not taken as empty.
file(REMOVE ${tree}/src/helmholtz/database/HelmholtzData_CO2.cpp)
expect(1 "missing input" "cannot read .*HelmholtzData_CO2.cpp" "")
file(REMOVE_RECURSE ${WORK_DIR})
