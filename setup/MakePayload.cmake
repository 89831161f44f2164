# Gathers the deliverables from the program's folder and makes the installer's payload of them. Run at
# every build (cmake -P), since the import plug-ins are whatever "*.so" libraries the build has placed
# beside the program by then: the program, its help topics, those plug-ins and the uninstaller.
#
# Variables: BIN (the program's folder), STAGE (a folder of this script's own), OUT (the archive),
# MAKER (cofferly_make_payload), STRIP (the strip tool, may be empty).
#
# The files are copied into STAGE without their debugging information, only when they changed, so that
# an unchanged build leaves the archive (and the installer built from it) as it was.

cmake_minimum_required(VERSION 3.25)

file(GLOB plugins RELATIVE "${BIN}" "${BIN}/*.so")
set(binaries Cofferly Uninstall ${plugins})

file(MAKE_DIRECTORY "${STAGE}")
file(GLOB staged RELATIVE "${STAGE}" "${STAGE}/*")
foreach(name IN LISTS staged)
    if(NOT name IN_LIST binaries AND NOT name STREQUAL "help")
        file(REMOVE_RECURSE "${STAGE}/${name}")
    endif()
endforeach()

foreach(name IN LISTS binaries)
    if(NOT "${STAGE}/${name}" IS_NEWER_THAN "${BIN}/${name}" OR NOT EXISTS "${STAGE}/${name}")
        if(STRIP)
            execute_process(COMMAND "${STRIP}" --strip-debug -o "${STAGE}/${name}" "${BIN}/${name}"
                            RESULT_VARIABLE result)
        else()
            file(COPY_FILE "${BIN}/${name}" "${STAGE}/${name}" RESULT result)
        endif()
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The payload cannot take ${BIN}/${name}")
        endif()
    endif()
endforeach()

# The help topics as they are; a topic gone from the program's folder goes from the payload too.
file(GLOB_RECURSE topics RELATIVE "${BIN}/help" "${BIN}/help/*")
file(GLOB_RECURSE staged_topics RELATIVE "${STAGE}/help" "${STAGE}/help/*")
foreach(topic IN LISTS staged_topics)
    if(NOT topic IN_LIST topics)
        file(REMOVE "${STAGE}/help/${topic}")
    endif()
endforeach()
file(COPY "${BIN}/help" DESTINATION "${STAGE}")

execute_process(COMMAND "${MAKER}" "${OUT}.new" "${STAGE}" ${binaries} help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUT}.new")
    message(FATAL_ERROR "The installer's payload could not be made")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
