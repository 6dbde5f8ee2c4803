# The Windows programs' libraries and Tcl/Tk's scripts: copied beside the programs in the
# build tree (bin/ and lib/, where Tcl looks for its scripts) and installed the same way.
if(NOT QUILLNEST_WINDOWS_DEPS)
  message(FATAL_ERROR "QUILLNEST_WINDOWS_DEPS must name the prefix that tools/windows/build_deps.sh printed")
endif()
file(GLOB library_dlls ${QUILLNEST_WINDOWS_DEPS}/bin/*.dll)
set(runtime_dlls)
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}")
    message(FATAL_ERROR "the compiler's ${name} is missing")
  endif()
  list(APPEND runtime_dlls ${found})
endforeach()
file(COPY ${library_dlls} ${runtime_dlls} DESTINATION ${CMAKE_BINARY_DIR}/bin)
file(COPY ${QUILLNEST_WINDOWS_DEPS}/lib/tcl8 ${QUILLNEST_WINDOWS_DEPS}/lib/tcl8.6 ${QUILLNEST_WINDOWS_DEPS}/lib/tk8.6
     DESTINATION ${CMAKE_BINARY_DIR}/lib)
install(FILES ${library_dlls} ${runtime_dlls} DESTINATION bin)
install(DIRECTORY ${QUILLNEST_WINDOWS_DEPS}/lib/tcl8 ${QUILLNEST_WINDOWS_DEPS}/lib/tcl8.6 ${QUILLNEST_WINDOWS_DEPS}/lib/tk8.6
        DESTINATION lib)

# The daily run needs none of them: the backup program carries its C++ runtime inside.
target_link_options(FolderShelter PRIVATE -static)
