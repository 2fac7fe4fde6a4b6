# Recast/Detour as Debian packages it: headers under recastnavigation/, one
# shared library per module, no CMake or pkg-config files.
find_path(Recast_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)

set(_recast_modules Recast Detour DetourCrowd DetourTileCache)
set(_recast_vars Recast_INCLUDE_DIR)
foreach(module IN LISTS _recast_modules)
  find_library(Recast_${module}_LIBRARY ${module})
  list(APPEND _recast_vars Recast_${module}_LIBRARY)
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Recast REQUIRED_VARS ${_recast_vars})

if(Recast_FOUND)
  foreach(module IN LISTS _recast_modules)
    if(NOT TARGET Recast::${module})
      add_library(Recast::${module} UNKNOWN IMPORTED)
      set_target_properties(Recast::${module} PROPERTIES
        IMPORTED_LOCATION "${Recast_${module}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}")
    endif()
  endforeach()
endif()
mark_as_advanced(${_recast_vars})
