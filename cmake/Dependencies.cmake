# SQLite: the system library on Linux; for Windows targets an amalgamation built from Debian's source
# package by tools/sqlite-source (see the README's contributor section).
add_library(tallyx_sqlite INTERFACE)
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(TALLYX_SQLITE_SOURCE_DIR "" CACHE PATH "Directory holding sqlite3.c and sqlite3.h")
  if(NOT EXISTS "${TALLYX_SQLITE_SOURCE_DIR}/sqlite3.c")
    message(FATAL_ERROR "TALLYX_SQLITE_SOURCE_DIR must name a directory holding sqlite3.c (tools/sqlite-source prints one)")
  endif()
  add_library(tallyx_sqlite_amalgamation STATIC "${TALLYX_SQLITE_SOURCE_DIR}/sqlite3.c")
  target_include_directories(tallyx_sqlite_amalgamation SYSTEM PUBLIC "${TALLYX_SQLITE_SOURCE_DIR}")
  target_compile_definitions(tallyx_sqlite_amalgamation PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
                                                                SQLITE_DEFAULT_FOREIGN_KEYS=0 SQLITE_MAX_ATTACHED=125)
  set_target_properties(tallyx_sqlite_amalgamation PROPERTIES C_COMPILER_LAUNCHER "")
  target_link_libraries(tallyx_sqlite INTERFACE tallyx_sqlite_amalgamation)
else()
  find_package(SQLite3 REQUIRED)
  target_link_libraries(tallyx_sqlite INTERFACE SQLite::SQLite3)
endif()

# nlohmann-json is header-only; the cross compilers do not search /usr/include, so point them at a
# directory that holds only that library.
add_library(tallyx_json INTERFACE)
find_path(TALLYX_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(CMAKE_CROSSCOMPILING)
  set(json_shadow ${CMAKE_BINARY_DIR}/json-include)
  file(MAKE_DIRECTORY ${json_shadow})
  if(NOT EXISTS ${json_shadow}/nlohmann)
    file(CREATE_LINK ${TALLYX_JSON_INCLUDE}/nlohmann ${json_shadow}/nlohmann SYMBOLIC)
  endif()
  target_include_directories(tallyx_json SYSTEM INTERFACE ${json_shadow})
else()
  target_include_directories(tallyx_json SYSTEM INTERFACE ${TALLYX_JSON_INCLUDE})
endif()
