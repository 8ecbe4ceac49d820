# The web host, built with Emscripten (the `web` preset): the page's program, which runs on the
# page's terminal widget, and the same program for node with both streams redirected. Both come
# from platform/web/main.cpp; the page's waits for keys and its pause before the end prompt run
# through Asyncify, so the site needs no special headers.

geotime_library(geotime_web
    platform/web/page_host.cpp
    platform/web/page_keyboard.cpp
    platform/web/page_link.cpp
    platform/web/pipe_host.cpp)
target_link_libraries(geotime_web PUBLIC geotime_program geotime_vt)

set(geotime_site ${CMAKE_BINARY_DIR}/site)
set(geotime_widget ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/node_modules/@xterm/xterm)

# The page's program: site/geotime1.js (the factory createGeotime1) and site/geotime1.wasm.
add_executable(geotime1_page platform/web/main.cpp)
target_compile_options(geotime1_page PRIVATE ${geotime_warning_flags})
target_link_libraries(geotime1_page PRIVATE geotime_web)
set_target_properties(geotime1_page PROPERTIES OUTPUT_NAME geotime1 SUFFIX .js
                                               RUNTIME_OUTPUT_DIRECTORY ${geotime_site})
target_link_options(geotime1_page PRIVATE -fexceptions -sENVIRONMENT=web -sMODULARIZE=1
    -sEXPORT_NAME=createGeotime1 -sASYNCIFY=1)

# The pipe program: one file with the wasm inside, for plain node.
add_executable(geotime1_pipe platform/web/main.cpp)
target_compile_options(geotime1_pipe PRIVATE ${geotime_warning_flags})
target_link_libraries(geotime1_pipe PRIVATE geotime_web)
set_target_properties(geotime1_pipe PROPERTIES OUTPUT_NAME geotime1-pipe SUFFIX .js)
target_link_options(geotime1_pipe PRIVATE -fexceptions -sENVIRONMENT=node -sSINGLE_FILE=1
    -sEXIT_RUNTIME=1)

# The same page's program in one file, the wasm inside, for the zip: a page opened from disk
# cannot fetch the wasm. build-web/site-file/geotime1.js
add_executable(geotime1_page_file platform/web/main.cpp)
target_compile_options(geotime1_page_file PRIVATE ${geotime_warning_flags})
target_link_libraries(geotime1_page_file PRIVATE geotime_web)
set_target_properties(geotime1_page_file PROPERTIES OUTPUT_NAME geotime1 SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site-file)
target_link_options(geotime1_page_file PRIVATE -fexceptions -sENVIRONMENT=web -sMODULARIZE=1
    -sEXPORT_NAME=createGeotime1 -sASYNCIFY=1 -sSINGLE_FILE=1)

# The rest of the site: the page, its manifest and icon, and the widget from node_modules (npm ci
# in platform/web).
set(geotime_site_files
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/index.html
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page.js
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page.css
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/manifest.webmanifest
    ${CMAKE_CURRENT_SOURCE_DIR}/doc/icon.svg
    ${geotime_widget}/lib/xterm.js
    ${geotime_widget}/css/xterm.css)
set(geotime_site_copies)
foreach(file ${geotime_site_files})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${geotime_site}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${geotime_site}/${name}
        DEPENDS ${file} VERBATIM)
    list(APPEND geotime_site_copies ${geotime_site}/${name})
endforeach()
# The widget's licence goes along with it.
add_custom_command(OUTPUT ${geotime_site}/xterm-LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${geotime_widget}/LICENSE ${geotime_site}/xterm-LICENSE.txt
    DEPENDS ${geotime_widget}/LICENSE VERBATIM)
list(APPEND geotime_site_copies ${geotime_site}/xterm-LICENSE.txt)
# The icons a phone or a desktop puts on its home screen, from the one drawing (Debian's
# librsvg2-bin).
find_program(GEOTIME_RSVG_CONVERT rsvg-convert REQUIRED)
foreach(size 192 512)
    add_custom_command(OUTPUT ${geotime_site}/icon-${size}.png
        COMMAND ${GEOTIME_RSVG_CONVERT} -w ${size} -h ${size} -o ${geotime_site}/icon-${size}.png
                ${CMAKE_CURRENT_SOURCE_DIR}/doc/icon.svg
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/icon.svg VERBATIM)
    list(APPEND geotime_site_copies ${geotime_site}/icon-${size}.png)
endforeach()
# Last, the service worker, which names every other file and their version.
set(geotime_worker ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/service_worker)
add_custom_command(OUTPUT ${geotime_site}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${geotime_site} -DTEMPLATE=${geotime_worker}.js
            -P ${geotime_worker}.cmake
    DEPENDS ${geotime_site_copies} geotime1_page ${geotime_worker}.js ${geotime_worker}.cmake
    VERBATIM)
add_custom_target(site ALL DEPENDS ${geotime_site_copies} ${geotime_site}/sw.js)
add_dependencies(site geotime1_page)
