# Compiles files into the plug-in as the namespace BinaryData (header "BinaryData.h") under resource
# names chosen here, whatever the files are called.
#
# juce_add_binary_data names each resource after its file (dots and spaces made '_', other
# characters that cannot stand in an identifier dropped), so every file is first copied into the
# build folder under its resource name, and the copies are what the generator reads. The files keep
# names that say what they hold; the code keeps the resource names it reads. The generator names
# its own arrays temp_binary_data_<index> (counting the files from 0) in the same namespace: a
# resource named so must carry an index no lower than the number of files.
#
#   kerfmill_add_named_binary_data(<target> RESOURCES <name> <file> [<name> <file> ...])
function(kerfmill_add_named_binary_data target)
    cmake_parse_arguments(ARG "" "" "RESOURCES" ${ARGN})

    list(LENGTH ARG_RESOURCES count)
    math(EXPR odd "${count} % 2")
    if(count EQUAL 0 OR odd)
        message(FATAL_ERROR "kerfmill_add_named_binary_data takes pairs of a resource name and a file")
    endif()

    set(folder "${CMAKE_CURRENT_BINARY_DIR}/named_${target}")
    set(copies)
    math(EXPR last "${count} - 1")

    foreach(index RANGE 0 ${last} 2)
        math(EXPR fileIndex "${index} + 1")
        list(GET ARG_RESOURCES ${index} name)
        list(GET ARG_RESOURCES ${fileIndex} file)
        get_filename_component(file "${file}" ABSOLUTE)

        # An edited file makes the build configure again (configure_file watches its input), which
        # copies it anew and rewrites the generator's file list, so the generator runs again.
        configure_file("${file}" "${folder}/${name}" COPYONLY)
        list(APPEND copies "${folder}/${name}")
    endforeach()

    juce_add_binary_data(${target} SOURCES ${copies})
endfunction()
