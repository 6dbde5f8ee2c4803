# What a Linux desktop expects of an installed program: desktop entries, icons, AppStream
# metadata, a manual page; and the Debian package that holds it all (`./dev package`,
# that is `cpack -G DEB` in the build folder, makes build/quillnest_VERSION_ARCH.deb).
if(WIN32)
  return()
endif()

set(QUILLNEST_MAINTAINER "Brelvane <support@brelvane.example>" CACHE STRING
    "The package's maintainer, as Debian writes one: Name <address>")

set(linux_files ${CMAKE_SOURCE_DIR}/packaging/linux)
set(made_files ${CMAKE_BINARY_DIR}/packaging)
set(desktop_ids example.brelvane.FolderShelter example.brelvane.PageCutter example.brelvane.PageSqueeze)
foreach(id IN LISTS desktop_ids)
  install(FILES ${linux_files}/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${linux_files}/${id}.metainfo.xml.in ${made_files}/${id}.metainfo.xml @ONLY)
  install(FILES ${made_files}/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()
install(DIRECTORY ${linux_files}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Debian keeps manual pages and the changelog compressed, without a name or a time inside.
configure_file(${linux_files}/changelog.in ${made_files}/changelog @ONLY)
configure_file(${linux_files}/copyright.in ${made_files}/copyright @ONLY)
set(manual_pages FolderShelter.1 PageCutter.1 PageSqueeze.1)
set(compressed)
foreach(file ${manual_pages} ${made_files}/changelog)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${linux_files})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${made_files}/${name}.gz
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${file} ${made_files}/${name}.gz
    DEPENDS ${file} VERBATIM)
  list(APPEND compressed ${made_files}/${name}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${compressed})
list(TRANSFORM manual_pages APPEND .gz)
list(TRANSFORM manual_pages PREPEND ${made_files}/)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${made_files}/changelog.gz ${made_files}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillnest)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillnest)
set(CPACK_PACKAGE_VERSION ${QUILLNEST_VERSION})
set(CPACK_PACKAGE_VENDOR Brelvane)
set(CPACK_PACKAGE_CONTACT ${QUILLNEST_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLNEST_SITE})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Arabic desktop tools: folder backup, PDF split and compression
FolderShelter backs up a folder to another disk, at once or every day, copying
only new and changed files and never deleting anything. PageCutter takes pages
out of a PDF file; PageSqueeze makes a smaller copy of one. Their windows speak
Egyptian Arabic, right to left.")
# The libraries are found in the programs themselves; the fonts draw the Arabic text and
# the donate button's emoji (U+1F49B), tkdnd takes PDFs dropped on the PDF tools (a Tk
# package the programs load by name, so no library dependency names it), and the daily
# backups run from cron.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-symbola, tkdnd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cron)
include(CPack)
