# Writes the web page into OUTPUT: the program's quenvo.js and quenvo.wasm from PROGRAM_DIR, the
# page's own files from PAGE_DIR, the icons, a record of every file's size and SHA-256
# (files.json), and the service worker, whose cache is named by those hashes so that a new build
# replaces what browsers keep.
#   cmake -DPROGRAM_DIR=... -DPAGE_DIR=... -DICON_16=... -DICON=... -DOUTPUT=... -P web_page.cmake
foreach(var PROGRAM_DIR PAGE_DIR ICON_16 ICON OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "web_page.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
file(COPY_FILE "${PROGRAM_DIR}/quenvo.js" "${OUTPUT}/quenvo.js")
file(COPY_FILE "${PROGRAM_DIR}/quenvo.wasm" "${OUTPUT}/quenvo.wasm")
file(COPY_FILE "${PAGE_DIR}/index.html" "${OUTPUT}/index.html")
file(COPY_FILE "${PAGE_DIR}/manifest.webmanifest" "${OUTPUT}/manifest.webmanifest")
file(COPY_FILE "${ICON_16}" "${OUTPUT}/icon-16.png")
file(COPY_FILE "${ICON}" "${OUTPUT}/icon.png")

set(names index.html quenvo.js quenvo.wasm manifest.webmanifest icon-16.png icon.png)
set(records)
set(quoted)
set(all)
foreach(name IN LISTS names)
  file(SHA256 "${OUTPUT}/${name}" hash)
  file(SIZE "${OUTPUT}/${name}" size)
  list(APPEND records "  {\"name\": \"${name}\", \"size\": ${size}, \"sha256\": \"${hash}\"}")
  list(APPEND quoted "'${name}'")
  string(APPEND all "${hash}  ${name}\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 QUENVO_WEB_VERSION)
list(JOIN quoted ", " QUENVO_WEB_FILES)
configure_file("${PAGE_DIR}/sw.js" "${OUTPUT}/sw.js" @ONLY)

file(SHA256 "${OUTPUT}/sw.js" hash)
file(SIZE "${OUTPUT}/sw.js" size)
list(APPEND records "  {\"name\": \"sw.js\", \"size\": ${size}, \"sha256\": \"${hash}\"}")
list(JOIN records ",\n" body)
file(WRITE "${OUTPUT}/files.json" "[\n${body}\n]\n")
