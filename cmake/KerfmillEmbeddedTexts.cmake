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
    set(header "/* Generated from resources/ by cmake/KerfmillEmbeddedTexts.cmake: do not edit. */\n#pragma once\n\nnamespace BinaryData\n{\n")
    set(source "/* Generated from resources/ by cmake/KerfmillEmbeddedTexts.cmake: do not edit. */\n#include \"${ARG_HEADER_NAME}\"\n\nnamespace BinaryData\n{\n")

    list(LENGTH ARG_RESOURCES count)
    math(EXPR last "${count} - 1")

    foreach(index RANGE 0 ${last} 2)
        math(EXPR fileIndex "${index} + 1")
        list(GET ARG_RESOURCES ${index} name)
        list(GET ARG_RESOURCES ${fileIndex} file)
        get_filename_component(file "${file}" ABSOLUTE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")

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
