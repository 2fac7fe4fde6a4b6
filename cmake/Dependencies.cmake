# Every library the game uses, each found through its CMake config or
# pkg-config. A missing one stops configuration naming the Debian package.

# The browser build (emcmake) finds every library in the folder that
# scripts/web-libs builds from Debian's source packages, and nothing of
# the machine's own.
if(EMSCRIPTEN)
  set(SHOPFLOOR_WEB_LIBS "" CACHE PATH "The libraries built for the browser (scripts/web-libs)")
  if(NOT EXISTS "${SHOPFLOOR_WEB_LIBS}/.complete")
    message(FATAL_ERROR "the browser build needs SHOPFLOOR_WEB_LIBS, the folder scripts/web-libs "
                        "prints (scripts/web builds it)")
  endif()
  # What an earlier configure found in another folder of built libraries
  # (their flags or versions changed since) is forgotten and searched afresh.
  cmake_path(GET SHOPFLOOR_WEB_LIBS PARENT_PATH builds)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(name IN LISTS cached)
    string(FIND "$CACHE{${name}}" "${builds}/" inBuilds)
    string(FIND "$CACHE{${name}}" "${SHOPFLOOR_WEB_LIBS}" inThis)
    if(inBuilds EQUAL 0 AND NOT inThis EQUAL 0)
      unset(${name} CACHE)
      set(forgotten TRUE)
    endif()
  endforeach()
  if(forgotten)
    foreach(name IN LISTS cached)
      if(name MATCHES "^__pkg_config_checked_")
        unset(${name} CACHE)
      endif()
    endforeach()
  endif()
  # First, before the compiler's own folder: its SDL2 config would fetch SDL from outside.
  list(PREPEND CMAKE_PREFIX_PATH ${SHOPFLOOR_WEB_LIBS})
  list(PREPEND CMAKE_FIND_ROOT_PATH ${SHOPFLOOR_WEB_LIBS})
  set(ENV{PKG_CONFIG_LIBDIR} ${SHOPFLOOR_WEB_LIBS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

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
# Bullet's config names its libraries and folders but makes no targets;
# imported ones carry the folders to every program that links them.
set(_bullet_next "")
foreach(module IN ITEMS LinearMath BulletCollision BulletDynamics)
  find_library(Bullet_${module}_LIBRARY ${module}
    HINTS ${BULLET_ROOT_DIR}/${BULLET_LIBRARY_DIRS} NO_DEFAULT_PATH)
  shopfloor_require(Bullet_${module}_LIBRARY "Bullet's ${module}" libbullet-dev)
  add_library(Bullet::${module} UNKNOWN IMPORTED)
  set_target_properties(Bullet::${module} PROPERTIES IMPORTED_LOCATION ${Bullet_${module}_LIBRARY})
  target_include_directories(Bullet::${module} INTERFACE ${BULLET_ROOT_DIR}/${BULLET_INCLUDE_DIR})
  target_compile_definitions(Bullet::${module} INTERFACE ${BULLET_DEFINITIONS})
  target_link_libraries(Bullet::${module} INTERFACE ${_bullet_next})
  set(_bullet_next Bullet::${module})
endforeach()

find_package(Recast QUIET)
shopfloor_require(Recast_FOUND "Recast/Detour" librecast-dev)

find_package(SDL2 CONFIG QUIET)
shopfloor_require(SDL2_FOUND "SDL2" libsdl2-dev)

find_package(SDL2_mixer CONFIG QUIET)
shopfloor_require(SDL2_mixer_FOUND "SDL2_mixer" libsdl2-mixer-dev)
# Built static (the browser's) SDL names its targets so.
foreach(library IN ITEMS SDL2 SDL2_mixer)
  if(NOT TARGET ${library}::${library} AND TARGET ${library}::${library}-static)
    add_library(${library}::${library} ALIAS ${library}::${library}-static)
  endif()
endforeach()

pkg_check_modules(SQLITE3 QUIET IMPORTED_TARGET sqlite3)
shopfloor_require(SQLITE3_FOUND "SQLite 3" libsqlite3-dev)

# OpenGL: through libepoxy on the desktop; the browser's WebGL2 is OpenGL ES
# 3.0, whose functions emscripten's own headers declare.
if(EMSCRIPTEN)
  add_library(Shopfloor::GL INTERFACE IMPORTED)
  target_include_directories(Shopfloor::GL INTERFACE ${CMAKE_SOURCE_DIR}/src/platform/web/include)
  # The renderer and the HUD use WebGL2's core only: enabling every
  # extension the browser offers (emscripten's default) cost a fresh page
  # about 90 ms before its first frame.
  target_link_options(Shopfloor::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
                      -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
else()
  pkg_check_modules(EPOXY QUIET IMPORTED_TARGET epoxy)
  shopfloor_require(EPOXY_FOUND "libepoxy" libepoxy-dev)
  add_library(Shopfloor::GL ALIAS PkgConfig::EPOXY)
endif()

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
