# IncludeRule.cmake finds each kind of breach in the small tree of fixture/,
# and no breach where there is none.
# Usage: cmake -DWORK_DIR=DIR -P IncludeRuleSelfTest.cmake
cmake_minimum_required(VERSION 3.25)
set(root ${CMAKE_CURRENT_LIST_DIR}/fixture)
set(ROOT ${root})
configure_file(${root}/targets.cmake ${WORK_DIR}/fixture-targets.cmake @ONLY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DMAP=${WORK_DIR}/fixture-targets.cmake -DROOT=${root}
          -P ${CMAKE_CURRENT_LIST_DIR}/IncludeRule.cmake
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
set(failures "")
if(result EQUAL 0)
  list(APPEND failures "the check passed a tree that breaks the rule")
endif()
set(expected
  "src/high/High.cpp (qvx_high): #include \"low/Hidden.h\" is a header of qvx_hidden, which qvx_high does not link"
  "src/high/High.cpp (qvx_high): #include \"Local.h\" names no folder"
  "src/high/High.cpp (qvx_high): #include \"high/Missing.h\" names no file of this repository"
  "src/high/Local.h (qvx_high): #include \"engine/part/Part.h\" is a header of qvx_other_part, which qvx_high does not link"
  "src/engine/part: holds sources of qvx_part and qvx_other_part"
  "5 breach(es)")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    list(APPEND failures "missing: ${line}")
  endif()
endforeach()
list(JOIN failures "\n" text)
if(failures)
  message(FATAL_ERROR "${text}\nThe check said:\n${output}")
endif()
