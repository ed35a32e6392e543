# Fails when no object of a client module carries libFuzzer's coverage counters.
# cmake -D MODULE=name -D OBJECTS=a.o|b.o -D READELF=path -P GcFuzzCoverage.cmake
#
# A fuzz target linked with modules compiled without -fsanitize=fuzzer-no-link sees only its own
# file's branches: its corpus shrinks to an input or two and it finds nothing in the client code.
string(REPLACE "|" ";" objects "${OBJECTS}")
if(NOT objects)
  message(FATAL_ERROR "The module ${MODULE} has no objects to check for coverage")
endif()
set(instrumented 0)
foreach(object ${objects})
  execute_process(COMMAND ${READELF} -S -W ${object} OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Could not read the sections of ${object}")
  endif()
  # inline 8-bit counters, or the guards of trace-pc-guard
  if(sections MATCHES "__sancov_cntrs|__sancov_guards")
    math(EXPR instrumented "${instrumented} + 1")
  endif()
endforeach()
if(instrumented EQUAL 0)
  message(FATAL_ERROR "The client module ${MODULE} carries no coverage counters: "
                      "its code is compiled without -fsanitize=fuzzer-no-link")
endif()
