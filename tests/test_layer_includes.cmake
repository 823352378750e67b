# The include check of the layers on a tiny tree, one include at a time:
#   cmake -DCHECK=<CheckIncludes.cmake> -DWORK=<scratch folder> -P test_layer_includes.cmake
# Layers, lowest first: lowest (Low/lowest.h), low (the rest of Low/, on the stand-in
# platform_a), high (High/), top (Top/); Low/tied.cpp also sees top. Platform/b and tests/ are
# no one's business.
cmake_minimum_required(VERSION 3.19)

set(tree ${WORK}/tree)
set(files Low/lowest.h Low/low.h Low/low.cpp Low/tied.cpp High/high.h High/high.cpp Top/top.h
          Platform/a/a.h Platform/b/b.h tests/t.h)
set(table "set(root \"${tree}\")
set(units platform_a platform_b lowest low high top)
set(layers lowest low high top)
set(platform_a_files Platform/a/a.h)
set(platform_a_folders Platform/a)
set(platform_b_files Platform/b/b.h)
set(platform_b_folders Platform/b)
set(lowest_files Low/lowest.h)
set(low_files Low/low.h Low/low.cpp Low/tied.cpp)
set(low_folders Low)
set(low_sees lowest platform_a)
set(high_files High/high.h High/high.cpp)
set(high_folders High)
set(high_sees low)
set(top_files Top/top.h)
set(top_folders Top)
set(top_sees high)
set(\"tie_Low/tied.cpp\" top)
")

# file|include line|what the check says, empty when the include holds
set(cases
  "Low/low.cpp|#include \"../High/high.h\"|Low/low.cpp: includes ../High/high.h of layer high, above low"
  "Low/low.h|  #  include \"../Top/top.h\" // a header|Low/low.h: includes ../Top/top.h of layer top, above low"
  "Low/lowest.h|#include \"low.h\"|Low/lowest.h: includes low.h of layer low, above lowest"
  "Low/low.cpp|#include <../High/high.h>|Low/low.cpp: includes ../High/high.h of layer high, above low"
  "Low/low.cpp|#include \"../../Top/top.h\"|Low/low.cpp: includes ../../Top/top.h of layer top, above low"
  "Low/low.cpp|#include \"../tests/t.h\"|Low/low.cpp: includes ../tests/t.h, which no layer or stand-in holds"
  "Low/low.cpp|#include \"../Platform/b/b.h\"|Low/low.cpp: includes ../Platform/b/b.h of platform_b, which low does not build on"
  "High/high.cpp|#include \"../Low/lowest.h\"|"
  "High/high.cpp|#include \"../Platform/a/a.h\"|"
  "High/high.cpp|#include \"high.h\"|"
  "Low/tied.cpp|#include \"../Top/top.h\"|"
  "Low/low.cpp|#include \"missing.h\"|")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(LENGTH parts count)
  set(expected "")
  if(count GREATER 2)
    list(GET parts 2 expected)
  endif()
  file(REMOVE_RECURSE ${WORK})
  foreach(name IN LISTS files)
    file(WRITE ${tree}/${name} "// ${name}\n")
  endforeach()
  file(WRITE ${tree}/${file} "${line}\n")
  file(WRITE ${WORK}/table.cmake "${table}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${WORK}/table.cmake -DSTAMP=${WORK}/checked -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(stamped FALSE)
  if(EXISTS ${WORK}/checked)
    set(stamped TRUE)
  endif()
  if(expected STREQUAL "")
    set(held TRUE)
    if(NOT result EQUAL 0 OR NOT stamped)
      set(held FALSE)
    endif()
  else()
    string(FIND "${output}" "${expected}" at)
    set(held TRUE)
    if(result EQUAL 0 OR stamped OR at EQUAL -1)
      set(held FALSE)
    endif()
  endif()
  if(NOT held)
    math(EXPR failures "${failures} + 1")
    message("${file}: ${line}\n  expected: ${expected}\n  exit code ${result}, stamp ${stamped}, said:\n${output}")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the include check failed")
endif()
