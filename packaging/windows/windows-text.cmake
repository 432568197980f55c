# Writes OUTPUT from the text files INPUTS (a list; a blank line between
# each) as Windows' Notepad reads it: UTF-8 with a byte-order mark, CR LF.
#   cmake -DOUTPUT=<file> -DINPUTS=<file>[;<file>...] -P windows-text.cmake
set(text "")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" part)
  if(NOT text STREQUAL "")
    string(APPEND text "\n")
  endif()
  string(APPEND text "${part}")
endforeach()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${OUTPUT}" "${byte_order_mark}${text}")
