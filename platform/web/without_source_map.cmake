# Copies the script IN to OUT without its sourceMappingURL comment.
#   cmake -DIN=file.js -DOUT=file.js -P without_source_map.cmake
file(READ ${IN} text)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" text "${text}")
file(WRITE ${OUT} "${text}")
