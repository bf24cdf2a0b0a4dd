# Embeds a file into the program as a byte array, generated at build time from the committed file.
#
# Included, it offers quenvo_embed(target name file [NAMESPACE ns]): the target gets a generated
# .cpp that defines `extern const unsigned char name[]` and `extern const std::size_t nameSize`.
# Run with -P, it is the generator itself (INPUT, OUTPUT, NAME and NAMESPACE as -D variables).

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  if(size EQUAL 0)
    # A zero-length array is not C++; the size still says there is nothing.
    set(bytes "0x00,")
  else()
    # 16 bytes a line, so the generated file stays readable in a diff.
    string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
           "\\1\n    " hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  endif()
  get_filename_component(sourceName "${INPUT}" NAME)
  if(NAMESPACE)
    set(open "namespace ${NAMESPACE} {\n")
    set(close "}  // namespace ${NAMESPACE}\n")
  endif()
  set(text "// Generated from ${sourceName} by cmake/embed.cmake at build time; do not edit.\n")
  string(APPEND text "#include <cstddef>\n\n${open}\n")
  string(APPEND text "extern const unsigned char ${NAME}[] = {\n    ${bytes}\n};\n")
  string(APPEND text "extern const std::size_t ${NAME}Size = ${size};\n\n${close}")
  # Written only when it changes, so an unchanged picture recompiles nothing.
  file(WRITE "${OUTPUT}.new" "${text}")
  file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.new")
  return()
endif()

set(QUENVO_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(quenvo_embed target name file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "NAMESPACE" "")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${file}" "-DOUTPUT=${output}" "-DNAME=${name}"
            "-DNAMESPACE=${arg_NAMESPACE}" -P "${QUENVO_EMBED_SCRIPT}"
    DEPENDS "${file}" "${QUENVO_EMBED_SCRIPT}"
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
