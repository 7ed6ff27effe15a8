# Runs "tavlo --list" with a fake home of Wine prefixes, where Qt can open no
# window, and compares its exit status and its output byte for byte.
#   cmake -DTAVLO=program -DWORK=folder -DMODE=mode -P run_list.cmake
# MODE: found, none (nothing there, a dangling link and a loop of links in
# the places), nowhere (neither HOME nor WINEPREFIX) or steam (every launch
# file of every simulator in ~/.wine, and the Steam games' prefixes under two
# Steam roots and a second library that libraryfolders.vdf names).
cmake_minimum_required(VERSION 3.21)
set(ENV{QT_QPA_PLATFORM} no-such-platform)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
execute_process(COMMAND id -un OUTPUT_VARIABLE login OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ENV{HOME} ${WORK}/home)
unset(ENV{WINEPREFIX})
set(wine ${WORK}/home/.wine/drive_c/users/${login}/AppData/Roaming)
set(proton ${WORK}/home/.local/share/Steam/steamapps/compatdata/1250410/pfx)

function(list_files expected_status)
  execute_process(COMMAND ${TAVLO} --list RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "exit status ${status}, expected ${expected_status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "found")
  set(ENV{WINEPREFIX} ${WORK}/p3d/)
  file(WRITE "${WORK}/p3d/drive_c/ProgramData/lockheed martin/PREPAR3D V4/Dll.Xml" "")
  file(WRITE ${wine}/Microsoft/FSX/dll.xml "")
  file(WRITE ${wine}/Microsoft/FSX/exe.xml "")
  file(WRITE ${wine}/Microsoft/FSX-SE/fsx_se.cfg "")
  file(WRITE "${proton}/drive_c/users/steamuser/AppData/Roaming/Microsoft Flight Simulator/exe.xml" "")
  list_files(0)
  set(tab "\t")
  set(expected
      "Prepar3D v4 (all users)${tab}dll.xml${tab}${WORK}/p3d/drive_c/ProgramData/lockheed martin/PREPAR3D V4/Dll.Xml\n"
      "FSX${tab}dll.xml${tab}${wine}/Microsoft/FSX/dll.xml\n"
      "FSX${tab}exe.xml${tab}${wine}/Microsoft/FSX/exe.xml\n"
      "MSFS 2020 (Steam)${tab}exe.xml${tab}${proton}/drive_c/users/steamuser/AppData/Roaming/Microsoft Flight Simulator/exe.xml\n")
  string(JOIN "" expected ${expected})
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "output:\n${out}\nexpected:\n${expected}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "error output: ${err}")
  endif()
elseif(MODE STREQUAL "none")
  # A dll.xml that is a dangling link, and a folder that is a loop of links.
  file(MAKE_DIRECTORY ${wine}/Microsoft/FSX)
  file(CREATE_LINK ${WORK}/nowhere ${wine}/Microsoft/FSX/dll.xml SYMBOLIC)
  file(CREATE_LINK ${wine}/Microsoft/loop ${wine}/Microsoft/FSX-SE SYMBOLIC)
  file(CREATE_LINK ${wine}/Microsoft/FSX-SE ${wine}/Microsoft/loop SYMBOLIC)
  list_files(1)
  if(NOT out STREQUAL "" OR NOT err STREQUAL "tavlo: no launch file found\n")
    message(FATAL_ERROR "output: ${out}\nerror output: ${err}")
  endif()
elseif(MODE STREQUAL "steam")
  # Every place of the simulators' table, in its order, in ~/.wine.
  set(tab "\t")
  set(roaming ${WORK}/home/.wine/drive_c/users/${login}/AppData/Roaming)
  set(local ${WORK}/home/.wine/drive_c/users/${login}/AppData/Local)
  set(common ${WORK}/home/.wine/drive_c/ProgramData)
  set(places "FSX|${roaming}/Microsoft/FSX" "FSX Steam Edition|${roaming}/Microsoft/FSX-SE"
      "Prepar3D|${roaming}/Lockheed Martin/Prepar3D"
      "Prepar3D v2|${roaming}/Lockheed Martin/Prepar3D v2")
  foreach(v 3 4 5 6)
    list(APPEND places "Prepar3D v${v}|${roaming}/Lockheed Martin/Prepar3D v${v}"
         "Prepar3D v${v} (all users)|${common}/Lockheed Martin/Prepar3D v${v}")
  endforeach()
  set(expected "")
  foreach(place ${places})
    string(REPLACE "|" ";" parts "${place}")
    list(GET parts 0 simulator)
    list(GET parts 1 folder)
    foreach(kind dll.xml exe.xml)
      file(WRITE "${folder}/${kind}" "")
      string(APPEND expected "${simulator}${tab}${kind}${tab}${folder}/${kind}\n")
    endforeach()
  endforeach()
  set(msfs
      "MSFS 2020 (Store)|${local}/Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache"
      "MSFS 2020 (Steam)|${roaming}/Microsoft Flight Simulator"
      "MSFS 2024 (Store)|${local}/Packages/Microsoft.Limitless_8wekyb3d8bbwe/LocalCache"
      "MSFS 2024 (Steam)|${roaming}/Microsoft Flight Simulator 2024")
  foreach(place ${msfs})
    string(REPLACE "|" ";" parts "${place}")
    list(GET parts 0 simulator)
    list(GET parts 1 folder)
    file(WRITE "${folder}/exe.xml" "")
    string(APPEND expected "${simulator}${tab}exe.xml${tab}${folder}/exe.xml\n")
  endforeach()
  # Steam: the native root, also reached through ~/.steam/steam, whose list
  # names itself, a second library and one on a drive that is not mounted;
  # the Flatpak's root, without a list.
  set(native ${WORK}/home/.local/share/Steam)
  set(flatpak ${WORK}/home/.var/app/com.valvesoftware.Steam/.local/share/Steam)
  set(library ${WORK}/drive2/SteamLibrary)
  file(MAKE_DIRECTORY ${WORK}/home/.steam)
  file(CREATE_LINK ${native} ${WORK}/home/.steam/steam SYMBOLIC)
  file(WRITE ${native}/steamapps/libraryfolders.vdf
       "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"${native}\"\n\t}\n"
       "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"${library}\"\n\t}\n"
       "\t\"2\"\n\t{\n\t\t\"path\"\t\t\"${WORK}/unmounted/SteamLibrary\"\n\t}\n}\n")
  set(user drive_c/users/steamuser/AppData/Roaming)
  set(fsx ${native}/steamapps/compatdata/314160/pfx/${user}/Microsoft/FSX)
  set(msfs2020 "${library}/steamapps/compatdata/1250410/pfx/${user}/Microsoft Flight Simulator")
  set(msfs2024 "${flatpak}/steamapps/compatdata/2537590/pfx/${user}/Microsoft Flight Simulator 2024")
  file(WRITE ${fsx}/dll.xml "")
  file(WRITE "${msfs2020}/exe.xml" "")
  file(WRITE "${msfs2024}/exe.xml" "")
  string(APPEND expected "FSX${tab}dll.xml${tab}${fsx}/dll.xml\n"
         "MSFS 2020 (Steam)${tab}exe.xml${tab}${msfs2020}/exe.xml\n"
         "MSFS 2024 (Steam)${tab}exe.xml${tab}${msfs2024}/exe.xml\n")
  list_files(0)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "output:\n${out}\nexpected:\n${expected}")
  endif()
  set(skip "tavlo: skipped the Steam library ${WORK}/unmounted/SteamLibrary: it is not there (on a drive that is not mounted?)\n")
  if(NOT err STREQUAL skip)
    message(FATAL_ERROR "error output: ${err}\nexpected: ${skip}")
  endif()
  # "tavlo --check" alone: the same files in the same order, each empty file
  # an error on its own line with its path; the worst status, 1.
  execute_process(COMMAND ${TAVLO} --check RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  string(REGEX REPLACE "[^\t\n]*\t[^\t\n]*\t([^\n]*)\n" "\\1:1:1: error: the file is empty\n"
         checked "${expected}")
  if(NOT status EQUAL 1 OR NOT out STREQUAL checked OR NOT err STREQUAL skip)
    message(FATAL_ERROR "--check: status ${status}\noutput:\n${out}\nexpected:\n${checked}\n"
                        "error output: ${err}")
  endif()
elseif(MODE STREQUAL "nowhere")
  unset(ENV{HOME})
  list_files(2)
  string(FIND "${err}" "tavlo: cannot look for launch files" at)
  if(NOT out STREQUAL "" OR at EQUAL -1)
    message(FATAL_ERROR "output: ${out}\nerror output: ${err}")
  endif()
else()
  message(FATAL_ERROR "no mode ${MODE}")
endif()
