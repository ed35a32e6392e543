# Run once a test program is linked (a POST_BUILD step that gc_add_test adds): lists the
# cases of a GoogleTest program and declares them as CTest tests of up to SIZE cases each, every
# group one process that runs its cases by name. Most cases of the unit-test programs take a few
# milliseconds, far less than starting a debug program that loads Qt, so a process per case
# spends most of the run starting programs. A failing case is named by gtest's own lines in the
# group's output ("[  FAILED  ] Suite.Case"); a case that hangs or crashes is the last one that
# the output shows as started ("[ RUN      ]").
#
# cmake -D EXECUTABLE=path -D WORKING_DIR=dir -D PROGRAM=name -D SIZE=n -D CTEST_FILE=file
#       -D TEST_LIST=var -D TIMEOUT=s [-D COST=s] [-D PROPERTIES=list] -P GcTestGroups.cmake
function(gc_test_groups)
  cmake_parse_arguments(G "" "EXECUTABLE;WORKING_DIR;PROGRAM;SIZE;CTEST_FILE;TEST_LIST;TIMEOUT;COST"
                        "PROPERTIES" ${ARGN})
  execute_process(
    COMMAND "${G_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${G_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${G_EXECUTABLE} failed (${result}):\n${output}${errors}")
  endif()

  # "Suite." then "  Case" lines; typed and value-parameterised cases carry a "# ..." comment.
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(cases "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +([^ ]+)$" AND suite)
      list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()

  list(LENGTH cases count)
  set(script "")
  set(names "")
  if(count GREATER 0)
    math(EXPR groups "(${count} + ${G_SIZE} - 1) / ${G_SIZE}")
    # Groups of even size: a program of 17 cases in groups of 16 runs 9 and 8, not 16 and 1.
    math(EXPR size "(${count} + ${groups} - 1) / ${groups}")
    set(index 0)
    set(group 1)
    while(index LESS count)
      math(EXPR last "${index} + ${size} - 1")
      if(last GREATER_EQUAL count)
        math(EXPR last "${count} - 1")
      endif()
      set(filter "")
      set(disabled "")
      foreach(i RANGE ${index} ${last})
        list(GET cases ${i} case)
        if(case MATCHES "(^|\\.)DISABLED_")
          list(APPEND disabled "${case}")
        else()
          list(APPEND filter "${case}")
        endif()
      endforeach()
      if(groups EQUAL 1)
        set(name "${G_PROGRAM}")
      else()
        set(name "${G_PROGRAM}/${group}")
      endif()
      if(filter)
        list(LENGTH filter n)
        list(JOIN filter ":" filter)
        string(APPEND script
          "add_test([==[${name}]==] [==[${G_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
          "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${G_WORKING_DIR}]==]"
          " TIMEOUT ${G_TIMEOUT}")
        if(G_COST)
          math(EXPR cost "${G_COST} * ${n}")
          string(APPEND script " COST ${cost}")
        endif()
        foreach(p IN LISTS G_PROPERTIES)
          string(APPEND script " [==[${p}]==]")
        endforeach()
        string(APPEND script ")\n")
        list(APPEND names "${name}")
      endif()
      # A disabled case stays listed as a disabled test of its own, as gtest's discovery does.
      foreach(case IN LISTS disabled)
        string(APPEND script
          "add_test([==[${G_PROGRAM}.${case}]==] [==[${G_EXECUTABLE}]==] [==[--gtest_filter=${case}]==])\n"
          "set_tests_properties([==[${G_PROGRAM}.${case}]==] PROPERTIES DISABLED TRUE)\n")
      endforeach()
      math(EXPR index "${last} + 1")
      math(EXPR group "${group} + 1")
    endwhile()
  endif()
  string(APPEND script "set(${G_TEST_LIST} [==[${names}]==])\n")
  file(WRITE "${G_CTEST_FILE}" "${script}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  gc_test_groups(EXECUTABLE "${EXECUTABLE}" WORKING_DIR "${WORKING_DIR}" PROGRAM "${PROGRAM}"
                 SIZE "${SIZE}" CTEST_FILE "${CTEST_FILE}" TEST_LIST "${TEST_LIST}"
                 TIMEOUT "${TIMEOUT}" COST "${COST}" PROPERTIES "${PROPERTIES}")
endif()
