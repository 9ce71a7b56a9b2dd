# Puts the browser edition's site together in one folder: the page's own
# files and the two WebAssembly modules (BMP; BMP and PNG) with their glue.
# Written afresh, so no stale file is served; the service worker's
# cache name follows the site's content, so a new build replaces the old
# cache.
#   cmake -DPAGE=web/site -DWASM=<folder of the modules>
#         -DSITE=<out> -P assemble_site.cmake
foreach(var PAGE WASM SITE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble_site.cmake needs -D${var}=...")
  endif()
  # A relative path is taken from the current folder (the glob below would
  # find no file under it, and every build would get the same version).
  get_filename_component(${var} ${${var}} ABSOLUTE)
endforeach()

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
file(COPY ${PAGE}/ DESTINATION ${SITE})
file(COPY ${WASM}/velkaron.js ${WASM}/velkaron.wasm ${WASM}/velkaron-png.js ${WASM}/velkaron-png.wasm
  DESTINATION ${SITE})

# The page's scripts and style sheet lose their comment lines and
# indentation, so that the first load stays light. Line breaks stay where
# they were, and nothing within a line is touched (a string may hold
# "//").
file(GLOB sources ${SITE}/*.js ${SITE}/*.css)
list(REMOVE_ITEM sources ${SITE}/velkaron.js ${SITE}/velkaron-png.js)
foreach(source ${sources})
  file(READ ${source} text)
  set(text "\n${text}")
  if(source MATCHES "\\.css$")
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  else()
    string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
  endif()
  string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
  string(REGEX REPLACE "\n\n+" "\n" text "${text}")
  string(REGEX REPLACE "^\n" "" text "${text}")
  file(WRITE ${source} "${text}")
endforeach()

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
