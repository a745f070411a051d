# bh_unity_units(TARGET UNITS) joins TARGET's sources into UNITS translation
# units, so the headers they share are parsed once a unit instead of once a
# file (scripts/build-types.sh says what that asks of a file); 0 leaves every
# file on its own.
function(bh_unity_units target units)
  if(units GREATER 0)
    get_target_property(sources ${target} SOURCES)
    list(LENGTH sources count)
    math(EXPR batch "(${count} + ${units} - 1) / ${units}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()

# The core library's sources: scripts/build-types.sh and
# scripts/build-windows.sh set BH_UNITY_UNITS, and CI for the normal build,
# where the Debian package and the sanitizer build still compile each file on
# its own.
set(BH_UNITY_UNITS 0 CACHE STRING "Unity units of the program's sources (0: every file on its own)")
bh_unity_units(bh_core ${BH_UNITY_UNITS})
