# The library a file of src/ belongs to, from its folder alone: a module's folder and the
# concern folders in it make the module's library (tools_files/backup/copy/ is `backup`),
# its window/ folder MODULE_window, and platform/notify/ and helpers/family/ libraries of
# their own. The files tools' folders are modules under tools_files/, whose own files make
# `tools_files`.
function(library_of file result)
  string(REGEX REPLACE "/[^/]*$" "" folder "${file}")
  if(folder STREQUAL file)
    set(folder "")
  endif()
  string(REGEX REPLACE "^tools_files/" "" folder "${folder}")
  string(REPLACE "/" ";" parts "${folder}")
  list(LENGTH parts count)
  if(count EQUAL 0)
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  list(GET parts 0 module)
  if(count GREATER 1)
    list(GET parts 1 sub)
    if(sub MATCHES "^(window|notify|family)$")
      set(${result} ${module}_${sub} PARENT_SCOPE)
      return()
    endif()
  endif()
  set(${result} ${module} PARENT_SCOPE)
endfunction()

# True when the library holds the window's code, which the window-less side never reaches.
function(is_window_library library result)
  if(library MATCHES "^(tk|theme|.*_window|.*_family)$")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
