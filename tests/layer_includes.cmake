# Fails when a file of one layer's library includes a header of a layer that library does
# not link: each layer reaches only itself and the layers below it.
# Called with -DSOURCE_DIR=<src folder> -DLAYERS_FILE=<file setting LAYERS, and for each
# layer <layer>_SOURCES and <layer>_REACH (itself and every layer it links)>.
cmake_minimum_required(VERSION 3.25)
include(${LAYERS_FILE})

# Headers without a source of the same name, and the layer each belongs to.
set(header_only
  platform/path_style.hpp=platform platform/seam.hpp=platform platform/spawn_posix.hpp=platform
  platform/unique_fd_posix.hpp=platform
  helpers/autostart_name.hpp=helpers
  standalone/tool.hpp=standalone standalone/mode.hpp=standalone tools_files/category.hpp=standalone
  tools_files/backup/folder_shelter.hpp=backup_engine tools_files/backup/work_share.hpp=backup_engine
  tools_files/pdf/ccitt_part.hpp=pdf_engine tools_files/pdf/errors.hpp=pdf_engine
  tools_files/pdf/progress.hpp=pdf_engine tools_files/pdf/write_pdf.hpp=pdf_engine
  tk/event.hpp=tk tk/hooks.hpp=tk
  theme/fonts.hpp=theme theme/palette.hpp=theme
  common/brand_frame.hpp=common_window
  helpers/run_bg.hpp=helpers_window
  standalone/run.hpp=standalone_window standalone/window_entry.hpp=standalone_window
  tools_files/pdf/page_cutter.hpp=pdf_pages tools_files/pdf/page_squeeze.hpp=pdf_pages)

set(files "")
set(bad "")
foreach(pair IN LISTS header_only)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 header)
  list(GET pair 1 layer)
  string(MAKE_C_IDENTIFIER "${header}" key)
  set(owner_${key} ${layer})
  list(APPEND files ${header})
endforeach()
foreach(layer IN LISTS LAYERS)
  foreach(source IN LISTS ${layer}_SOURCES)
    string(MAKE_C_IDENTIFIER "${source}" key)
    set(owner_${key} ${layer})
    list(APPEND files ${source})
    # foo.cpp declares itself in foo.hpp; foo_linux.cpp and foo_win32.cpp in foo.hpp too
    string(REGEX REPLACE "\\.cpp$" ".hpp" own "${source}")
    string(REGEX REPLACE "(_linux|_win32|_posix|_x11)\\.cpp$" ".hpp" shared "${source}")
    foreach(header IN ITEMS ${own} ${shared})
      if(NOT EXISTS "${SOURCE_DIR}/${header}" OR header IN_LIST files)
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${header}" key)
      set(owner_${key} ${layer})
      list(APPEND files ${header})
    endforeach()
  endforeach()
endforeach()

foreach(file IN LISTS files)
  string(MAKE_C_IDENTIFIER "${file}" key)
  set(layer "${owner_${key}}")
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^#include \"[^\"]+\\.hpp\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT EXISTS "${SOURCE_DIR}/${header}")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${header}" key)
    set(other "${owner_${key}}")
    if(other STREQUAL "")
      list(APPEND bad "${header}, included by ${file}, belongs to no layer")
    elseif(NOT other IN_LIST ${layer}_REACH)
      list(APPEND bad "${file} (${layer}) includes ${header} (${other})")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Includes that run up or across the layers:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files of the layers read, each includes only its own layer and those below")
