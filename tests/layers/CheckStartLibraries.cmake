# Fails when the host program, the module or the back end needs, at load, a
# library that a start does not use: Qt WebEngine (loaded with the first
# page), libcurl (loaded with the first HTTP exchange), the workbook formats
# (FreeXL, libxlsxwriter, libarchive: loaded with the first workbook), the
# back end's archive reader (libarchive: loaded with the first zip of another
# tool) and the host's demo remote server with its HTTP server and OpenSSL's
# TLS (run by the host as a program of its own, kshost-remote).
# -DFILES=<binaries, ;-separated> -DREADELF=<readelf>
set(bad "")
foreach(f IN LISTS FILES)
  execute_process(COMMAND ${READELF} -d ${f} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot read ${f}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[(libQt6WebEngine[^]]*|libcurl[^]]*|libfreexl[^]]*|libxlsxwriter[^]]*|libarchive[^]]*|libksremote[^]]*|libkshostremote[^]]*|libcpp-httplib[^]]*|libssl[^]]*)\\]" hits "${out}")
  foreach(h IN LISTS hits)
    list(APPEND bad "${f}: ${h}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "these start-up binaries need libraries that are loaded on first use:\n  ${text}")
endif()
