# cmake -DPROTOC=<protoc> -DOUT=<dir> -DIMPORT=<dir> -DPROTO=<file> -P RunProtoc.cmake
# Runs protoc for one schema file. The schema keeps an import that nothing in it uses, since
# dropping it would change the file's serialized descriptor; protoc's note about it is left out.
execute_process(COMMAND ${PROTOC} --cpp_out=${OUT} -I ${IMPORT} ${PROTO}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[^\n]*: warning: Import [^\n]* is unused\\.\n" "" err "${err}")
if(out OR err)
  message(NOTICE "${out}${err}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "protoc failed on ${PROTO}")
endif()
