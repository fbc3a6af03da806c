# Run by cmake --install: writes the menu entries with the full path of the installed program in
# Exec, for the prefix given at install time, so an entry starts its program from a prefix
# outside PATH (/opt/vestrina) as well; with PROGRAM_FOLDER set, the entry starts it on that
# program folder (VESTRINA_PASTA_PROGRAMA). ENTRIES_FOLDER (the entries' sources), BINDIR and
# DATADIR (each relative to the prefix, or absolute) and PROGRAM_FOLDER come from the install
# rules.
cmake_path(ABSOLUTE_PATH BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE bin)
cmake_path(ABSOLUTE_PATH DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE data)
foreach(program IN ITEMS vestrina menu_vesk apagalote)
    file(READ "${ENTRIES_FOLDER}/${program}.desktop" entry)
    set(command "${bin}/${program}")
    if(command MATCHES " ")
        set(command "\"${command}\"")
    endif()
    if(PROGRAM_FOLDER)
        set(folder "VESTRINA_PASTA_PROGRAMA=${PROGRAM_FOLDER}")
        if(folder MATCHES " ")
            set(folder "\"${folder}\"")
        endif()
        set(command "env ${folder} ${command}")
    endif()
    string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${command}" entry "${entry}")
    set(file "$ENV{DESTDIR}${data}/applications/${program}.desktop")
    message(STATUS "Installing: ${file}")
    file(WRITE "${file}" "${entry}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
endforeach()
