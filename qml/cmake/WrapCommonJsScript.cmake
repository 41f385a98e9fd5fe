# cmake -DINPUT=<library.js> -DOUTPUT=<script.js> -DNAME=<name> -P WrapCommonJsScript.cmake
# Copies a published UMD library into a QML script library. The library finds a CommonJS module
# object in its scope and exports into it, so it leaves the engine's global object alone, and the
# script offers the export as <name> to whoever imports it.
file(READ ${INPUT} library)
file(WRITE ${OUTPUT}.tmp
  ".pragma library\n"
  "var module = { exports: {} };\n"
  "var exports = module.exports;\n"
  "${library}\n"
  ";\n"
  "var ${NAME} = module.exports;\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
