# Every library the game uses, each found through its CMake config or
# pkg-config. A missing one stops configuration naming the Debian package.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(shopfloor_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package '${package}' "
                        "(or run scripts/install-deps)")
  endif()
endfunction()

find_package(glm CONFIG QUIET)
shopfloor_require(glm_FOUND "GLM" libglm-dev)

find_package(spdlog CONFIG QUIET)
shopfloor_require(spdlog_FOUND "spdlog" libspdlog-dev)

find_package(nlohmann_json CONFIG QUIET)
shopfloor_require(nlohmann_json_FOUND "nlohmann-json" nlohmann-json3-dev)

find_package(CLI11 CONFIG QUIET)
shopfloor_require(CLI11_FOUND "CLI11" libcli11-dev)

find_package(Bullet CONFIG QUIET)
shopfloor_require(BULLET_FOUND "Bullet" libbullet-dev)

find_package(Recast QUIET)
shopfloor_require(Recast_FOUND "Recast/Detour" librecast-dev)

find_package(SDL2 CONFIG QUIET)
shopfloor_require(SDL2_FOUND "SDL2" libsdl2-dev)

find_package(SDL2_mixer CONFIG QUIET)
shopfloor_require(SDL2_mixer_FOUND "SDL2_mixer" libsdl2-mixer-dev)

pkg_check_modules(SQLITE3 QUIET IMPORTED_TARGET sqlite3)
shopfloor_require(SQLITE3_FOUND "SQLite 3" libsqlite3-dev)

pkg_check_modules(EPOXY QUIET IMPORTED_TARGET epoxy)
shopfloor_require(EPOXY_FOUND "libepoxy" libepoxy-dev)

pkg_check_modules(IMGUI QUIET IMPORTED_TARGET imgui)
shopfloor_require(IMGUI_FOUND "Dear ImGui" libimgui-dev)

pkg_check_modules(STB QUIET IMPORTED_TARGET stb)
shopfloor_require(STB_FOUND "stb" libstb-dev)

# ImGui's atlas is built through FreeType, which checks a font file's bounds.
pkg_check_modules(FREETYPE QUIET IMPORTED_TARGET freetype2)
shopfloor_require(FREETYPE_FOUND "FreeType" libfreetype-dev)

if(SHOPFLOOR_BUILD_TESTS)
  find_package(GTest CONFIG QUIET)
  shopfloor_require(GTest_FOUND "GoogleTest" libgtest-dev)
  include(GoogleTest)
endif()

if(SHOPFLOOR_BUILD_BENCH)
  find_package(benchmark CONFIG QUIET)
  shopfloor_require(benchmark_FOUND "Google Benchmark" libbenchmark-dev)
endif()

# The library of a source folder, declared the same way in every folder's own
# CMakeLists.txt: shopfloor_library(<folder> [SUBFOLDERS ...] [PUBLIC ...]
# [PRIVATE ...]) makes shopfloor_<folder> from every *.cpp of the folder and
# of the subfolders it names (its concerns, or the backend it is built for),
# linking PUBLIC what its headers pass on and PRIVATE what only its sources
# use. A folder without sources yet is an interface library, so whatever
# links it still gets what it passes on.
function(shopfloor_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SUBFOLDERS;PUBLIC;PRIVATE")
  set(target shopfloor_${folder})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(subfolder IN LISTS arg_SUBFOLDERS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${subfolder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${arg_PUBLIC})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  shopfloor_target_defaults(${target})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()
