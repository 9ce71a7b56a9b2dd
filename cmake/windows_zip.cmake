# velkaron-convert-windows-x86_64.zip (script/package builds it): the
# converter, stripped, its README in English and Japanese, and LICENCE.txt
# with the notices of what is linked into it (LodePNG, MinGW-w64's
# runtime).
set(velkaron_zip ${CMAKE_BINARY_DIR}/velkaron-convert-windows-x86_64.zip)
set(velkaron_zip_folder ${CMAKE_BINARY_DIR}/zip/velkaron-convert)
set(velkaron_mingw_copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright)
add_custom_command(OUTPUT ${velkaron_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${velkaron_zip_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${velkaron_zip_folder}
  COMMAND ${CMAKE_STRIP} -o ${velkaron_zip_folder}/velkaron-convert.exe
          $<TARGET_FILE:velkaron-convert>
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/windows/README.txt
          ${velkaron_zip_folder}/README.txt
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${velkaron_zip_folder}/LICENCE.txt
          -DCOPYRIGHT=${PROJECT_SOURCE_DIR}/data/copyright
          -DLODEPNG=${VELKARON_LODEPNG_DIR}/lodepng.c -DMINGW=${velkaron_mingw_copyright}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_licence.cmake
  # The same files give the same archive.
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${velkaron_zip} --format=zip --mtime=2026-01-01
          velkaron-convert
  DEPENDS velkaron-convert data/windows/README.txt data/copyright cmake/windows_licence.cmake
  VERBATIM)
add_custom_target(velkaron_windows_zip DEPENDS ${velkaron_zip})
