# The Windows test programs, run under Wine by tools/windows/run_tests.sh (not by CTest:
# the build machine cannot start them itself). Left out: what only Linux has (POSIX file
# modes and links, crontab, XDG folders), the HTTPS peer (OpenSSL and POSIX sockets), and
# the PDF engine tests, whose checkers (qpdf, poppler) are programs of the Linux side; the
# PDF pages' window tests run the engines here.
# Wine shows the build machine's root folder as drive Z:.
set(QUILLNEST_TEST_DRIVE "Z:" CACHE STRING "The drive under which the test programs see the build machine's root")
set(drive ${QUILLNEST_TEST_DRIVE})
add_library(test_support STATIC support/files_win32.cpp)
target_include_directories(test_support PUBLIC .)
target_link_libraries(test_support PUBLIC backup_window pdf_window helpers_family pdf_maker GTest::gtest_main)
target_compile_definitions(test_support PUBLIC
  FOLDER_SHELTER_EXE="${drive}$<TARGET_FILE:FolderShelter>"
  FIXTURES_DIR="${drive}${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  ARTIFACTS_DIR="${drive}${CMAKE_BINARY_DIR}/artifacts"
  STAND_INS_DIR="${drive}${CMAKE_BINARY_DIR}/stand-ins")
add_dependencies(test_support FolderShelter PageSqueeze-group4 resources)

add_executable(quillnest_tests
  backup_log_test.cpp
  backup_paths_test.cpp
  catch_up_test.cpp
  copy_rules_test.cpp
  cp1256_test.cpp
  daily_command_line_test.cpp
  data_files_test.cpp
  mode_test.cpp
  run_test.cpp
  bidi_test.cpp
  folder_shelter_headless_test.cpp
  html_references_test.cpp
  counts_test.cpp
  numbers_test.cpp
  system_errors_test.cpp
  temp_name_test.cpp
  work_share_test.cpp
  versions_test.cpp
  restore_test.cpp
  source_mark_test.cpp
  last_run_test.cpp
  file_run_test.cpp)
target_link_libraries(quillnest_tests PRIVATE test_support)

# The Windows side of the platform layer, and a stand-in for the programs it starts.
add_executable(quillnest_win32_tests
  win32/folder_win32_test.cpp
  win32/reparse_tags_win32_test.cpp
  win32/processors_win32_test.cpp
  win32/autostart_win32_test.cpp
  win32/job_lock_win32_test.cpp
  win32/desktop_win32_test.cpp
  win32/scheduler_schtasks_test.cpp
  win32/loadable_win32_test.cpp
  win32/program_resources_win32_test.cpp)
target_link_libraries(quillnest_win32_tests PRIVATE test_support version)
# Wine 8 makes no links itself (CreateSymbolicLinkW does nothing, junctions are refused),
# so the tests' source with a linked folder is made here with a link of the build machine,
# which Wine shows as a reparse point. The tests only read it.
set(linked_source ${CMAKE_BINARY_DIR}/test-links/source)
file(MAKE_DIRECTORY ${linked_source}/ordinary)
file(WRITE ${linked_source}/ordinary/file.txt "content")
file(CREATE_LINK ordinary ${linked_source}/linked SYMBOLIC)
target_compile_definitions(quillnest_win32_tests PRIVATE LINKED_SOURCE="${drive}${linked_source}")
add_dependencies(quillnest_win32_tests PageCutter PageSqueeze)

# Found in the working folder before Windows' own programs of these names.
add_executable(stand_in win32/stand_in.cpp)
target_link_options(stand_in PRIVATE -static -municode)
set_target_properties(stand_in PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/stand-ins)
foreach(name schtasks explorer browser)
  add_custom_command(TARGET stand_in POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:stand_in> ${CMAKE_BINARY_DIR}/stand-ins/${name}.exe)
endforeach()
add_dependencies(quillnest_win32_tests stand_in)

add_executable(quillnest_gui_tests
  gui/tk_fixture.cpp
  gui/translate_test.cpp
  gui/widget_test.cpp
  gui/interp_test.cpp
  gui/variable_test.cpp
  gui/dialog_boxes_test.cpp
  win32/tool_window_win32_test.cpp
  win32/folder_shelter_page_win32_test.cpp
  win32/file_drop_win32_test.cpp
  win32/file_handover_win32_test.cpp
  gui/form_test.cpp
  gui/run_bg_test.cpp
  gui/scroll_frame_test.cpp
  gui/background_test.cpp
  gui/autostart_test.cpp
  gui/page_cutter_page_test.cpp
  gui/page_squeeze_page_test.cpp)
target_link_libraries(quillnest_gui_tests PRIVATE test_support)
add_dependencies(quillnest_gui_tests stand_in)
