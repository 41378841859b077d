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

# libxlsxwriter writes the Excel workbooks of the views' export: the system library on Linux; for Windows
# targets built from Debian's unpacked libxlsxwriter source package, named by TALLYX_XLSXWRITER_SOURCE_DIR,
# against zlib built from Debian's zlib source package, named by TALLYX_ZLIB_SOURCE_DIR (tools/xlsxwriter-source
# prints both). Temporary files go through tmpfileplus into the folder the export names, never tmpfile(), which
# the Windows C runtime creates in the root of the current drive. Without the folders a Windows build exports
# every format but .xlsx.
add_library(tallyx_xlsxwriter INTERFACE)
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(TALLYX_XLSXWRITER_SOURCE_DIR "" CACHE PATH "Directory holding libxlsxwriter's unpacked source package")
  set(TALLYX_ZLIB_SOURCE_DIR "" CACHE PATH "Directory holding zlib's unpacked source package")
  if(EXISTS "${TALLYX_XLSXWRITER_SOURCE_DIR}/src/workbook.c")
    if(NOT EXISTS "${TALLYX_ZLIB_SOURCE_DIR}/deflate.c")
      message(FATAL_ERROR "TALLYX_ZLIB_SOURCE_DIR must name zlib's source folder (tools/xlsxwriter-source prints one)")
    endif()
    set(zlib_sources)
    foreach(name adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees
                 uncompr zutil)
      list(APPEND zlib_sources "${TALLYX_ZLIB_SOURCE_DIR}/${name}.c")
    endforeach()
    add_library(tallyx_zlib STATIC ${zlib_sources})
    target_include_directories(tallyx_zlib SYSTEM PUBLIC "${TALLYX_ZLIB_SOURCE_DIR}")
    set_target_properties(tallyx_zlib PROPERTIES C_COMPILER_LAUNCHER "")

    file(GLOB xlsxwriter_sources "${TALLYX_XLSXWRITER_SOURCE_DIR}/src/*.c")
    list(APPEND xlsxwriter_sources "${TALLYX_XLSXWRITER_SOURCE_DIR}/third_party/minizip/ioapi.c"
         "${TALLYX_XLSXWRITER_SOURCE_DIR}/third_party/minizip/zip.c"
         "${TALLYX_XLSXWRITER_SOURCE_DIR}/third_party/tmpfileplus/tmpfileplus.c"
         "${TALLYX_XLSXWRITER_SOURCE_DIR}/third_party/md5/md5.c")
    add_library(tallyx_xlsxwriter_static STATIC ${xlsxwriter_sources})
    target_include_directories(tallyx_xlsxwriter_static SYSTEM PUBLIC "${TALLYX_XLSXWRITER_SOURCE_DIR}/include")
    target_compile_definitions(tallyx_xlsxwriter_static PRIVATE NOCRYPT NOUNCRYPT)
    target_link_libraries(tallyx_xlsxwriter_static PUBLIC tallyx_zlib)
    set_target_properties(tallyx_xlsxwriter_static PROPERTIES C_COMPILER_LAUNCHER "")
    target_link_libraries(tallyx_xlsxwriter INTERFACE tallyx_xlsxwriter_static)
    target_compile_definitions(tallyx_xlsxwriter INTERFACE TALLYX_HAVE_XLSXWRITER=1)
  else()
    message(WARNING "TALLYX_XLSXWRITER_SOURCE_DIR is not set: this build exports no Excel workbooks")
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
  target_link_libraries(tallyx_xlsxwriter INTERFACE PkgConfig::XLSXWRITER)
  target_compile_definitions(tallyx_xlsxwriter INTERFACE TALLYX_HAVE_XLSXWRITER=1)
endif()

# libzip and pugixml read and splice .xlsx packages for `tallyx refresh` (Linux only; the Windows build leaves
# the command out).
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
  find_package(pugixml REQUIRED)
  add_library(tallyx_xlsx_reading INTERFACE)
  target_link_libraries(tallyx_xlsx_reading INTERFACE PkgConfig::LIBZIP pugixml::pugixml)
endif()
