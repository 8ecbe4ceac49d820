# The POSIX host's tests: its keyboard and terminal (their sources in tests/ here), the program in
# a pseudo-terminal (libvterm) and in tmux (in the project's tests/). Included by
# tests/CMakeLists.txt, whose add_project_test it uses, and which registers the shell checks of
# every POSIX process's program.
add_project_test(posix_keyboard_test geotime_posix)
add_project_test(posix_terminal_test geotime_posix)
add_project_test(pty_run_end_test geotime_posix)
add_project_test(pty_terminal_test geotime_posix)
if(TARGET pty_terminal_test)  # the fallback where terminfo's library cannot be loaded
    target_compile_definitions(pty_terminal_test PRIVATE GEOTIME_TINFO_SONAME="${GEOTIME_TINFO_SONAME}")
endif()
add_project_test(pty_command_line_test geotime_posix)
if(TARGET pty_command_line_test)  # the pty tests are not built everywhere
    target_compile_definitions(pty_command_line_test PRIVATE GEOTIME_VERSION="${PROJECT_VERSION}")
endif()
add_project_test(pty_screen_svg_test)
add_project_test(tmux_terminal_test)
add_project_test(tmux_screen_test)

# The native side of the page test (tests/web, run by scripts/web-test.sh): the program's screen
# in a pseudo-terminal after the bytes the page's terminal widget sent.
if(VTERM_LIBRARY AND VTERM_INCLUDE_DIR)
    add_executable(web_native_screen web/native_screen.cpp)
    target_compile_options(web_native_screen PRIVATE ${geotime_warning_flags})
    target_include_directories(web_native_screen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}
                                                 ${VTERM_INCLUDE_DIR})
    target_link_libraries(web_native_screen PRIVATE ${VTERM_LIBRARY} util)
    add_dependencies(web_native_screen geotime1)
endif()
