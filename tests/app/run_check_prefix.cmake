# Runs "tavlo --check" on launch files in a fake Wine prefix, where Qt can
# open no window, and compares its exit status and output byte for byte:
# what the simulator finds of the modules the blocks name, through the
# prefix's registry file and drives.
#   cmake -DTAVLO=program -DWORK=folder -DMODE=mode -P run_check_prefix.cmake
# MODE: found (the simulator's folder in user.reg; drive c: and a second
# drive D: through dosdevices), unknown (no folder in the registry),
# elsewhere (the same file outside every prefix: only the check's own
# problems).
cmake_minimum_required(VERSION 3.21)
set(ENV{QT_QPA_PLATFORM} no-such-platform)
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/pfx)
set(fsx ${prefix}/drive_c/users/pilot/AppData/Roaming/Microsoft/FSX)
file(WRITE "${prefix}/drive_c/Program Files/FSX/Modules/FSUIPC4.dll" "MZ")
file(MAKE_DIRECTORY "${prefix}/drive_c/Program Files/FSX/Gauges")
file(WRITE "${WORK}/second drive/GSX/couatl.dll" "MZ")
file(MAKE_DIRECTORY ${prefix}/dosdevices)
file(CREATE_LINK ../drive_c ${prefix}/dosdevices/c: SYMBOLIC)
file(CREATE_LINK "${WORK}/second drive" ${prefix}/dosdevices/d: SYMBOLIC)
set(header "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n")
set(key "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1703430002\n#time=1da3614e2b6c2a2\n")
if(MODE STREQUAL "found")
  file(WRITE ${prefix}/user.reg "${header}${key}\"AppPath\"=\"C:\\\\Program Files\\\\FSX\\\\\"\n")
else()
  file(WRITE ${prefix}/user.reg "${header}${key}\"SetupPath\"=\"C:\\\\Program Files\\\\FSX\\\\\"\n")
endif()
file(READ ${prefix}/user.reg registry_before)

# CR LF, a TAB to each level; a field the check does not judge in each block.
set(blocks
    "FSUIPC 4|Modules\\FSUIPC4.dll" "GSX|d:\\gsx\\COUATL.dll" "Old Weather|Modules\\weather.dll"
    "Gauges|C:\\Program Files\\FSX\\Gauges" "Traffic|C:\\Traffic\\traffic.exe")
set(text "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n")
foreach(block ${blocks})
  string(REPLACE "|" ";" parts "${block}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  string(APPEND text "\t<Launch.Addon>\r\n\t\t<Name>${name}</Name>\r\n\t\t<Disabled>False</Disabled>\r\n"
         "\t\t<Path>${path}</Path>\r\n\t</Launch.Addon>\r\n")
endforeach()
string(APPEND text "</SimBase.Document>\r\n")
if(MODE STREQUAL "elsewhere")
  set(file ${WORK}/dll.xml)
else()
  set(file ${fsx}/dll.xml)
endif()
file(WRITE ${file} "${text}")

execute_process(COMMAND ${TAVLO} --check ${file} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
set(wrong "${file}:26:3: warning: the block \"Traffic\" names the program \"C:\\Traffic\\traffic.exe\", but the simulator only loads DLLs from dll.xml: a program belongs in exe.xml\n")
if(MODE STREQUAL "found")
  set(expected
      "${file}:16:3: warning: the file \"C:\\Program Files\\FSX\\Modules\\weather.dll\" that the block \"Old Weather\" names does not exist, so the simulator cannot load it\n"
      "${file}:21:3: warning: the <Path> of the block \"Gauges\", \"C:\\Program Files\\FSX\\Gauges\", is a folder: it must name the module's file\n"
      "${wrong}"
      "${file}:26:3: warning: the file \"C:\\Traffic\\traffic.exe\" that the block \"Traffic\" names does not exist, so the simulator cannot load it\n")
elseif(MODE STREQUAL "unknown")
  set(expected
      "${file}:6:3: note: the simulator's folder is not known (the registry has no AppPath under HKEY_CURRENT_USER\\Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0), so the <Path> of this block and 1 more, which are relative to it, are not checked\n"
      "${file}:21:3: warning: the <Path> of the block \"Gauges\", \"C:\\Program Files\\FSX\\Gauges\", is a folder: it must name the module's file\n"
      "${wrong}"
      "${file}:26:3: warning: the file \"C:\\Traffic\\traffic.exe\" that the block \"Traffic\" names does not exist, so the simulator cannot load it\n")
else()
  set(expected "${wrong}")
endif()
string(JOIN "" expected ${expected})
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}, expected 0 (warnings only)\n${out}${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output:\n${out}\nexpected:\n${expected}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "error output: ${err}")
endif()
file(READ ${prefix}/user.reg registry_after)
if(NOT registry_after STREQUAL registry_before OR EXISTS ${prefix}/system.reg)
  message(FATAL_ERROR "the prefix's registry was written")
endif()
