# The same sources give the same bytes wherever they are built: no folder of the build machine
# is written into an object file (assertion texts, debug information), __DATE__ and __TIME__ are
# reported where they would make a build differ, and the MinGW linker writes no link time into
# the PE header. The dates that the packages carry come from SOURCE_DATE_EPOCH (the Makefile
# exports the last commit's time).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
    # A build folder outside the sources is named by no path of its own either.
    file(RELATIVE_PATH geotime_binary_in_source ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    if(geotime_binary_in_source MATCHES "^\\.\\.")
        add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
    endif()
    add_compile_options(-Wdate-time)
endif()
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_link_options(-Wl,--no-insert-timestamp)
endif()
