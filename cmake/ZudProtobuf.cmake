set(ZUD_RUN_PROTOC ${CMAKE_CURRENT_LIST_DIR}/RunProtoc.cmake)

# zud_protobuf_generate(<sources var> <output dir> <import dir> <protos...>): one protoc run per
# schema file, so the generated units build in parallel; each run depends on every schema file
# because imports are not tracked.
function(zud_protobuf_generate out_var out_dir import_dir)
  file(MAKE_DIRECTORY ${out_dir})
  set(sources)
  foreach(proto ${ARGN})
    get_filename_component(stem ${proto} NAME_WLE)
    add_custom_command(
      OUTPUT ${out_dir}/${stem}.pb.cc ${out_dir}/${stem}.pb.h
      COMMAND ${CMAKE_COMMAND} -DPROTOC=$<TARGET_FILE:protobuf::protoc> -DOUT=${out_dir}
        -DIMPORT=${import_dir} -DPROTO=${proto} -P ${ZUD_RUN_PROTOC}
      DEPENDS ${proto} ${ARGN} ${ZUD_RUN_PROTOC}
      COMMENT "protoc ${stem}.proto"
      VERBATIM)
    list(APPEND sources ${out_dir}/${stem}.pb.cc)
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
