# Third-party libraries, all from Debian packages installed by scripts/setup.
# Each is exposed as an imported target named drovask::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)

pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

add_library(drovask::json INTERFACE IMPORTED)
target_link_libraries(drovask::json INTERFACE nlohmann_json::nlohmann_json)
add_library(drovask::sodium INTERFACE IMPORTED)
target_link_libraries(drovask::sodium INTERFACE PkgConfig::SODIUM)
add_library(drovask::enet INTERFACE IMPORTED)
target_link_libraries(drovask::enet INTERFACE PkgConfig::ENET)
add_library(drovask::bullet INTERFACE IMPORTED)
target_link_libraries(drovask::bullet INTERFACE PkgConfig::BULLET)
add_library(drovask::sqlite INTERFACE IMPORTED)
target_link_libraries(drovask::sqlite INTERFACE PkgConfig::SQLITE3)
add_library(drovask::pq INTERFACE IMPORTED)
target_link_libraries(drovask::pq INTERFACE PkgConfig::LIBPQ)
add_library(drovask::ssl INTERFACE IMPORTED)
target_link_libraries(drovask::ssl INTERFACE OpenSSL::SSL OpenSSL::Crypto)
add_library(drovask::zlib INTERFACE IMPORTED)
target_link_libraries(drovask::zlib INTERFACE ZLIB::ZLIB)

# MessagePack for C++ is header-only; Boost is not needed.
add_library(drovask::msgpack INTERFACE IMPORTED)
target_compile_definitions(drovask::msgpack INTERFACE MSGPACK_NO_BOOST)

# The packaged cpp-httplib is a compiled library; pkg-config gives its defines (TLS, gzip) and library.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(drovask::httplib INTERFACE IMPORTED)
target_link_libraries(drovask::httplib INTERFACE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Threads::Threads)

# CLI11 is header-only.
add_library(drovask::cli11 INTERFACE IMPORTED)

# Recast/Detour ship plain libraries and headers.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(drovask::recast INTERFACE IMPORTED)
target_include_directories(drovask::recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(drovask::recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(DROVASK_TESTS)
  find_package(GTest REQUIRED)
endif()
if(DROVASK_BENCH)
  find_package(benchmark REQUIRED)
endif()
