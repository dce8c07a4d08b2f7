# Fails when code on the module's side of the host library reaches the host's
# side: module code and the service library include modulelib/ModuleLib.h,
# never modulelib/HostState.h. -DSOURCE=<source folder>
file(GLOB_RECURSE files
  ${SOURCE}/module/*.cpp ${SOURCE}/module/*.h
  ${SOURCE}/platform/servicelib/*.cpp ${SOURCE}/platform/servicelib/*.h)
set(bad "")
foreach(f IN LISTS files)
  file(STRINGS ${f} hits REGEX "#include[ \t]*[<\"]modulelib/HostState\\.h[>\"]")
  if(hits)
    file(RELATIVE_PATH rel ${SOURCE} ${f})
    list(APPEND bad ${rel})
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "these files include the host side of the host library (use ModuleLib.h):\n  ${text}")
endif()
