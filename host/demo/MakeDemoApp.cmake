cmake_minimum_required(VERSION 3.25)
# Lays out the demo application folder (cmake -P). Variables:
#   APP        the application folder to make
#   SOURCE     the folder of the templates (host/demo)
#   MODULE     libksMainView.so       SERVICELIB  libServiceLib.so
#   BACKEND    the back end library   APPCFG      the ksappcfg program
#   BATCHTEMPLATE the ksbatchtemplate program (the batch addition's workbook template)
#   SEED       the ksdemodb program (makes the back end's demo database)
#   COMPANYMGR the company-manager library   CRYPTKIT the crypto library
#   SQLITE     the SQLite engine (SQLCipher) the module loads as "wxsqlite3.dll"
#   BROWSERLIB, BROWSERPROGRAM  the browser library and program (optional), in CefLib/
#
# Libraries are hard links to the built files (copies where the file system
# cannot link), so the process loads each one once and the loader's checks
# find them inside the application folder.
set(SUB "${APP}/AppModules/Kestra")
file(MAKE_DIRECTORY "${APP}/Configs" "${APP}/Log" "${SUB}/Configs" "${SUB}/data")

function(ks_link from to)
  file(REMOVE "${to}")
  file(CREATE_LINK "${from}" "${to}" COPY_ON_ERROR)
endfunction()

ks_link("${MODULE}" "${SUB}/libksMainView.so")
ks_link("${SERVICELIB}" "${SUB}/libServiceLib.so")
get_filename_component(backend_name "${BACKEND}" NAME)
ks_link("${BACKEND}" "${SUB}/${backend_name}")
# the back end's archive reader, which it loads beside itself on first use
get_filename_component(backend_dir "${BACKEND}" DIRECTORY)
ks_link("${backend_dir}/libkestraarchive.so" "${SUB}/libkestraarchive.so")
# Outside libraries of the platform: the company manager under Modules/, the
# crypto library and the SQLite engine in the application folder's root.
file(MAKE_DIRECTORY "${APP}/Modules")
ks_link("${COMPANYMGR}" "${APP}/Modules/libQNModules.so")
ks_link("${CRYPTKIT}" "${APP}/libcryptkit.so")
get_filename_component(sqlite_real "${SQLITE}" REALPATH)
ks_link("${sqlite_real}" "${APP}/libwxsqlite3.so")
if(BROWSERLIB AND BROWSERPROGRAM)
  file(MAKE_DIRECTORY "${APP}/CefLib")
  ks_link("${BROWSERLIB}" "${APP}/CefLib/libQNIBrowser2623.so")
  ks_link("${BROWSERPROGRAM}" "${APP}/CefLib/QNBrowser2623")
endif()

# Settings and the demo database are made once, so that what the demo user
# changes stays; each is made again when what it was made from has changed
# (the settings template, the back end or the seeding program), which a stamp
# beside it records.
function(ks_made_from target stamp)
  set(sum "")
  foreach(f IN LISTS ARGN)
    file(SHA256 "${f}" h)
    string(APPEND sum "${h}\n")
  endforeach()
  set(old "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" old)
  endif()
  if(NOT EXISTS "${target}" OR NOT old STREQUAL sum)
    set(ks_stale TRUE PARENT_SCOPE)
  else()
    set(ks_stale FALSE PARENT_SCOPE)
  endif()
  set(ks_sum "${sum}" PARENT_SCOPE)
endfunction()

ks_made_from("${APP}/Configs/SysConfig.ini" "${APP}/Configs/SysConfig.ini.made" "${SOURCE}/SysConfig.ini")
if(ks_stale)
  configure_file("${SOURCE}/SysConfig.ini" "${APP}/Configs/SysConfig.ini" COPYONLY)
  file(WRITE "${APP}/Configs/SysConfig.ini.made" "${ks_sum}")
endif()
configure_file("${SOURCE}/HostApp.ini" "${APP}/Configs/HostApp.ini" COPYONLY)
configure_file("${SOURCE}/FunNavigation.xml" "${APP}/Configs/FunNavigation.xml" COPYONLY)
configure_file("${SOURCE}/WebPlugins.cfg" "${SUB}/WebPlugins.cfg" COPYONLY)

# The service configuration of the sub-application, enciphered.
file(READ "${SOURCE}/ServiceLib.json.in" cfg)
string(REPLACE "%BACKEND%" "${backend_name}" cfg "${cfg}")
file(WRITE "${APP}/ServiceLib.plain.tmp" "${cfg}")
execute_process(COMMAND "${APPCFG}" "${APP}/" "${APP}/ServiceLib.plain.tmp" "${SUB}/ServiceLib.app"
                RESULT_VARIABLE rc)
file(REMOVE "${APP}/ServiceLib.plain.tmp")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "demo-app: enciphering the service configuration failed")
endif()

# The workbook template that the batch company dialog offers for download.
execute_process(COMMAND "${BATCHTEMPLATE}" "${APP}/Configs/批量添加企业模板.xlsx" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "demo-app: writing the batch template failed")
endif()

ks_made_from("${SUB}/data/Backend.db" "${SUB}/data/Backend.db.made" "${SEED}" "${BACKEND}")
if(ks_stale)
  # The folder holds only demo data made from the database: made afresh with it.
  file(REMOVE_RECURSE "${SUB}/data")
  file(MAKE_DIRECTORY "${SUB}/data")
  execute_process(COMMAND "${SEED}" "${SUB}/${backend_name}" "${APP}/" "${SUB}/data/Backend.db" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "demo-app: making the demo database failed")
  endif()
  file(WRITE "${SUB}/data/Backend.db.made" "${ks_sum}")
endif()
