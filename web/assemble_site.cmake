# Puts the browser edition's site together in one folder: the page's own
# files, the two WebAssembly modules (BMP; BMP and PNG) and their glue, and the ZIP library's browser
# module. Written afresh, so no stale file is served; the service worker's
# cache name follows the site's content, so a new build replaces the old
# cache.
#   cmake -DPAGE=web/site -DWASM=<folder of the modules>
#         -DFFLATE=<fflate/esm/browser.js> -DSITE=<out> -P assemble_site.cmake
foreach(var PAGE WASM FFLATE SITE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble_site.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/vendor)
file(COPY ${PAGE}/ DESTINATION ${SITE})
file(COPY ${WASM}/velkaron.js ${WASM}/velkaron.wasm ${WASM}/velkaron-png.js ${WASM}/velkaron-png.wasm
  DESTINATION ${SITE})
file(COPY_FILE ${FFLATE} ${SITE}/vendor/fflate.js)

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(content "")
foreach(file ${files})
  if(NOT file STREQUAL "sw.js")
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND content "${file} ${hash}\n")
  endif()
endforeach()
string(SHA256 version "${content}")
string(SUBSTRING ${version} 0 12 version)
file(READ ${SITE}/sw.js worker)
string(REPLACE "@VERSION@" ${version} worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
