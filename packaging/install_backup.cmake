# Run by cmake --install: puts the backup script beside the programs (bin/), where the closing
# reminder and apagalote's button find it, with the program folder the programs were configured
# with (PROGRAM_FOLDER, empty: the programs' own folder) written into it, so that run by hand
# it finds the GUARDIX.INI the main program writes there; and the package it runs on
# (vestrina_backup/, the folder beside the source) beside it, which it loads from there alone.
# BACKUP_SCRIPT (the source), BINDIR and PROGRAM_FOLDER come from the install rules.
cmake_path(ABSOLUTE_PATH BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE bin)
file(READ "${BACKUP_SCRIPT}" script)
set(placeholder "\nINSTALLED_PROGRAM_FOLDER = \"\"\n")
string(FIND "${script}" "${placeholder}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${BACKUP_SCRIPT}: INSTALLED_PROGRAM_FOLDER not found")
endif()
string(REPLACE "\\" "\\\\" folder "${PROGRAM_FOLDER}")
string(REPLACE "\"" "\\\"" folder "${folder}")
string(REPLACE "${placeholder}" "\nINSTALLED_PROGRAM_FOLDER = \"${folder}\"\n" script
       "${script}")
set(file "$ENV{DESTDIR}${bin}/backup.py")
message(STATUS "Installing: ${file}")
file(WRITE "${file}" "${script}")
file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")

cmake_path(GET BACKUP_SCRIPT PARENT_PATH source)
file(GLOB modules "${source}/vestrina_backup/*.py")
set(package "$ENV{DESTDIR}${bin}/vestrina_backup")
file(MAKE_DIRECTORY "${package}")
foreach(module IN LISTS modules)
    cmake_path(GET module FILENAME name)
    message(STATUS "Installing: ${package}/${name}")
    file(COPY_FILE "${module}" "${package}/${name}" ONLY_IF_DIFFERENT)
    file(CHMOD "${package}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${package}/${name}")
endforeach()
