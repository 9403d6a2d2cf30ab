# Writes the fallback font's C++ table from its text form: one glyph a line,
# eight hex bytes, '#' lines are comments.
#   cmake -DFONT_TABLE=<font8x8_basic.txt> -DOUTPUT=<file.cpp> -P font8x8_table.cmake
file(STRINGS "${FONT_TABLE}" lines)
set(body "")
set(glyphs 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
    continue()
  endif()
  string(REGEX MATCHALL "[^ \t]+" tokens "${line}")
  list(LENGTH tokens token_count)
  set(row ${tokens})
  list(FILTER row INCLUDE REGEX "^[0-9A-Fa-f][0-9A-Fa-f]$")
  list(LENGTH row count)
  if(NOT count EQUAL 8 OR NOT token_count EQUAL 8)
    message(FATAL_ERROR "${FONT_TABLE}: not eight hex bytes: '${line}'")
  endif()
  list(TRANSFORM row PREPEND "0x")
  list(JOIN row ", " row)
  string(APPEND body "    ${row},\n")
  math(EXPR glyphs "${glyphs} + 1")
endforeach()
if(NOT glyphs EQUAL 128)
  message(FATAL_ERROR "${FONT_TABLE}: ${glyphs} glyphs, expected 128")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from font8x8_basic.txt at build time; edit that file instead.\n"
  "#include \"uitext/bitmap_font.h\"\n\n"
  "const std::array<uint8_t, UITEXT_FONT8X8_BYTES> UITEXT_FONT8X8 = {\n${body}};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
