# Puts LICENCE.txt of the Windows zip together: Velkaron's copyright, then
# the notices of LodePNG (the head comment of its source) and of MinGW-w64's
# runtime (Debian's copyright file of it), which the .exe holds.
#   cmake -DOUTPUT=... -DCOPYRIGHT=... -DLODEPNG=lodepng.c -DMINGW=... -P windows_licence.cmake
file(READ ${COPYRIGHT} velkaron)
file(READ ${LODEPNG} lodepng)
string(FIND "${lodepng}" "*/" end)
string(SUBSTRING "${lodepng}" 2 ${end} lodepng)
string(REPLACE "*/" "" lodepng "${lodepng}")
file(READ ${MINGW} mingw)
file(WRITE ${OUTPUT} "${velkaron}
velkaron-convert.exe also holds LodePNG, which writes its PNG files, and
the runtime of the MinGW-w64 compiler it is built with. Their notices:

== LodePNG ==
${lodepng}

== MinGW-w64 (its copyright file in Debian) ==

${mingw}")
