# Writes OUTPUT, the uninstaller's list for norvane.nsi: every file in the
# install folder FILES, then its folders, deepest first, each removed only
# when nothing else is left in it.
#   cmake -DFILES=<folder> -DOUTPUT=<file> -P uninstall-list.cmake
file(GLOB_RECURSE files RELATIVE "${FILES}" LIST_DIRECTORIES false "${FILES}/*")
file(GLOB_RECURSE entries RELATIVE "${FILES}" LIST_DIRECTORIES true "${FILES}/*")
set(folders "")
foreach(entry IN LISTS entries)
  # Names go into the script as they are: none may hold what NSIS reads in
  # a string, nor a list's ; (it would have split the name in two).
  if(entry MATCHES "[$\"`]" OR NOT EXISTS "${FILES}/${entry}")
    message(FATAL_ERROR "${FILES}/${entry}: a name holding $, \", ` or ; cannot be listed for the uninstaller")
  endif()
  if(IS_DIRECTORY "${FILES}/${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()
list(SORT files)
list(SORT folders)
list(REVERSE folders)
set(lines "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" path "${file}")
  string(APPEND lines "Delete \"$INSTDIR\\${path}\"\n")
endforeach()
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" path "${folder}")
  string(APPEND lines "RMDir \"$INSTDIR\\${path}\"\n")
endforeach()
file(WRITE "${OUTPUT}" "${lines}")
