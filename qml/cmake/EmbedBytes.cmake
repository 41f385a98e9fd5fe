# cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DSYMBOL=<name> -P EmbedBytes.cmake
# Writes the bytes of <file> as the C++ array <name>.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT}.\n"
  "extern const unsigned char ${SYMBOL}[];\n"
  "alignas(16) const unsigned char ${SYMBOL}[] = {\n${bytes}};\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
