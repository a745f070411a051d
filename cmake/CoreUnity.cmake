# BH_UNITY_UNITS above 0 joins the core library's sources into that many
# translation units (scripts/build-types.sh says what that asks of a file).
# scripts/build-windows.sh sets it for the Windows door, and CI for the normal
# build, where the Debian package and the sanitizer build still compile each
# file on its own; the tests' files have their own rule.
set(BH_UNITY_UNITS 0 CACHE STRING "Unity units of the program's sources (0: every file on its own)")
if(BH_UNITY_UNITS GREATER 0)
  list(LENGTH BH_CORE_SOURCES bh_source_count)
  math(EXPR bh_unity_batch "(${bh_source_count} + ${BH_UNITY_UNITS} - 1) / ${BH_UNITY_UNITS}")
  set_target_properties(bh_core PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${bh_unity_batch})
endif()
