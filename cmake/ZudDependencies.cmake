# Every third-party dependency is found here once, so subsystem folders only link targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Protobuf REQUIRED)
# The schema and the core link protobuf through zud_protobuf: the shared library, or for a
# program that sets ZUD_STATIC_PROTOBUF the static one (position-independent in Debian), so the
# program maps only the parts it uses and its start binds none of the shared library's symbols.
find_library(ZUD_PROTOBUF_ARCHIVE NAMES libprotobuf.a)
add_library(zud_protobuf INTERFACE)
set(zud_static_protobuf "$<BOOL:$<TARGET_PROPERTY:ZUD_STATIC_PROTOBUF>>")
target_link_libraries(zud_protobuf INTERFACE
  "$<$<NOT:${zud_static_protobuf}>:protobuf::libprotobuf>"
  "$<${zud_static_protobuf}:${ZUD_PROTOBUF_ARCHIVE}>"
  "$<${zud_static_protobuf}:ZLIB::ZLIB>"
  "$<${zud_static_protobuf}:Threads::Threads>")
target_include_directories(zud_protobuf SYSTEM INTERFACE
  "$<TARGET_PROPERTY:protobuf::libprotobuf,INTERFACE_INCLUDE_DIRECTORIES>")
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

pkg_check_modules(SNAPPY REQUIRED IMPORTED_TARGET snappy)
pkg_check_modules(LEVELDB IMPORTED_TARGET leveldb)
if(NOT LEVELDB_FOUND)
  find_library(LEVELDB_LIB leveldb REQUIRED)
  add_library(PkgConfig::LEVELDB INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::LEVELDB INTERFACE ${LEVELDB_LIB})
endif()
pkg_check_modules(LIBEVENT REQUIRED IMPORTED_TARGET libevent libevent_pthreads)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
# The main window asks the X display whether a window manager will maximise it.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core DBus Gui Network Qml Quick QuickTest WebSockets WebEngine)
