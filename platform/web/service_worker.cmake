# Writes SITE/sw.js from the template TEMPLATE (platform/web/service_worker.js): the names of the
# files in SITE, and a version made from their content, which names the worker's cache.
#   cmake -DSITE=folder -DTEMPLATE=service_worker.js -P service_worker.cmake
file(GLOB names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(contents "")
set(quoted "")
foreach(name ${names})
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND contents "${name} ${hash}\n")
    list(APPEND quoted "\"${name}\"")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 GEOTIME_SITE_VERSION)
list(JOIN quoted ", " GEOTIME_SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
