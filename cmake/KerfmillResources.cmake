# Resources embedded under names chosen in the build rather than taken from their file names, so
# that a file can be named after what it holds while the code reads the name it always has.
# Both functions take RESOURCES as pairs of a resource name and a file.

# Splits RESOURCES pairs into a list of names and a list of absolute file paths, and makes an
# edited file configure the build again.
function(kerfmill_split_resource_pairs namesOut filesOut)
    list(LENGTH ARGN count)
    math(EXPR odd "${count} % 2")
    if(count EQUAL 0 OR odd)
        message(FATAL_ERROR "resources come as pairs of a resource name and a file")
    endif()

    set(names)
    set(files)
    math(EXPR last "${count} - 1")

    foreach(index RANGE 0 ${last} 2)
        math(EXPR fileIndex "${index} + 1")
        list(GET ARGN ${index} name)
        list(GET ARGN ${fileIndex} file)
        get_filename_component(file "${file}" ABSOLUTE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
        list(APPEND names "${name}")
        list(APPEND files "${file}")
    endforeach()

    set(${namesOut} "${names}" PARENT_SCOPE)
    set(${filesOut} "${files}" PARENT_SCOPE)
endfunction()

# Embeds text files (the browser's SVG symbols) as null-terminated char arrays under names chosen
# here, in the style of the framework's binary data (a `const char*` and an `int ...Size` per
# resource, in namespace BinaryData).
#
# juce_add_binary_data cannot make these: its generator names its internal arrays
# "temp_binary_data_<index>" in the same namespace, so a resource called temp_binary_data_0 or
# temp_binary_data_1 collides with them whatever the order of the files.
#
#   kerfmill_add_embedded_texts(<target> HEADER_NAME <header> RESOURCES <name> <file> [<name> <file> ...])
function(kerfmill_add_embedded_texts target)
    cmake_parse_arguments(ARG "" "HEADER_NAME" "RESOURCES" ${ARGN})

    set(folder "${CMAKE_CURRENT_BINARY_DIR}/embedded_${target}")
    set(header "/* Generated from resources/ by cmake/KerfmillResources.cmake: do not edit. */\n#pragma once\n\nnamespace BinaryData\n{\n")
    set(source "/* Generated from resources/ by cmake/KerfmillResources.cmake: do not edit. */\n#include \"${ARG_HEADER_NAME}\"\n\nnamespace BinaryData\n{\n")

    kerfmill_split_resource_pairs(names files ${ARG_RESOURCES})

    foreach(name file IN ZIP_LISTS names files)
        file(READ "${file}" hex HEX)
        string(LENGTH "${hex}" hexLength)
        math(EXPR size "${hexLength} / 2")
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n        " bytes "${bytes}")

        string(APPEND header "    extern const char* const ${name};\n    const int ${name}Size = ${size};\n")
        string(APPEND source "    static const unsigned char ${name}Bytes[] = {\n        ${bytes}0x00\n    };\n"
                             "    const char* const ${name} = reinterpret_cast<const char*> (${name}Bytes);\n\n")
    endforeach()

    string(APPEND header "}\n")
    string(APPEND source "}\n")

    # Written through configure_file so that an unchanged text does not rebuild anything.
    file(WRITE "${folder}/${ARG_HEADER_NAME}.in" "${header}")
    file(WRITE "${folder}/${target}.cpp.in" "${source}")
    configure_file("${folder}/${ARG_HEADER_NAME}.in" "${folder}/${ARG_HEADER_NAME}" COPYONLY)
    configure_file("${folder}/${target}.cpp.in" "${folder}/${target}.cpp" COPYONLY)

    add_library(${target} STATIC "${folder}/${target}.cpp")
    target_include_directories(${target} INTERFACE "${folder}")
endfunction()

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

    kerfmill_split_resource_pairs(names files ${ARG_RESOURCES})

    set(folder "${CMAKE_CURRENT_BINARY_DIR}/named_${target}")
    set(copies)

    foreach(name file IN ZIP_LISTS names files)
        # An edited file configures the build again, which copies it anew and rewrites the
        # generator's file list, so the generator runs again.
        configure_file("${file}" "${folder}/${name}" COPYONLY)
        list(APPEND copies "${folder}/${name}")
    endforeach()

    juce_add_binary_data(${target} SOURCES ${copies})
endfunction()
