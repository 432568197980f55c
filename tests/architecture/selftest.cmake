# The arrows' check on a small house: it must fail, naming each arrow against
cmake_minimum_required(VERSION 3.25)
# the page, and only those.
execute_process(COMMAND ${CMAKE_COMMAND} -DDOC=${HOUSE}/architecture.md -DSOURCE=${HOUSE}/src -DLINKS=${HOUSE}/links.txt
                        "-DINCLUDE_EXCEPTIONS=window/screen.cpp>stray" "-DLINK_EXCEPTIONS=core>window"
                        -P ${CHECK}
                RESULT_VARIABLE status ERROR_VARIABLE printed)
if(status EQUAL 0)
  message(FATAL_ERROR "The check passed a house with arrows against its page:\n${printed}")
endif()
set(expected
    "src/stray is no room of"
    "core -> window (core/store.h includes window)"
    "core -> Qt (core/store.h includes Qt)"
    "core -> Qt (a target of core links Qt)"
    "the exception window/screen.cpp>stray is no longer needed"
    "base/low -> base/high (base/low/a.h includes base/high)"
    "src/base/loose.h is in no room of"
    "src/base/odd is no room of")
foreach(fault IN LISTS expected)
  string(FIND "${printed}" "${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check did not name \"${fault}\":\n${printed}")
  endif()
endforeach()
# What the page allows, and the excepted link, are not named: an arrow to
# base reaches the rooms inside it.
foreach(allowed "window ->" "core -> window (a target" "unknown" "base/high ->" "base/low/a.h is")
  string(FIND "${printed}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The check named \"${allowed}\", which is allowed:\n${printed}")
  endif()
endforeach()
