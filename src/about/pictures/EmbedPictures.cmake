# Writes the two picture files into a C++ source as byte arrays.
# cmake -DICON=<program.ico> -DPICTURE=<about.bmp> -DOUT=<file.cpp> -P EmbedPictures.cmake
foreach(var ICON PICTURE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedPictures: ${var} is not set")
  endif()
endforeach()

# The bytes of one file as "0x.., " lines of 16.
function(embed_bytes file result)
  file(READ "${file}" hex HEX)
  if(hex STREQUAL "")
    message(FATAL_ERROR "EmbedPictures: ${file} is empty or missing")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " hex "${hex}")
  string(REGEX REPLACE " \n" "\n    " hex "${hex}")
  set(${result} "    ${hex}" PARENT_SCOPE)
endfunction()

embed_bytes("${ICON}" icon_bytes)
embed_bytes("${PICTURE}" picture_bytes)

set(text "// Made by EmbedPictures.cmake from src/about/pictures; do not edit.
#include \"about/Pictures.h\"

namespace about {

const tk::ImageBytes& ProgramIconFile() {
  static const tk::ImageBytes bytes{
${icon_bytes}
  };
  return bytes;
}

const tk::ImageBytes& AboutPictureFile() {
  static const tk::ImageBytes bytes{
${picture_bytes}
  };
  return bytes;
}

}  // namespace about
")
file(WRITE "${OUT}" "${text}")
