# Writes a file from the table of named opcodes (opcode_names.txt: one line
# each, the opcode in two upper-case hex digits from 10 to FF, a blank and the
# name, in opcode order):
#   cmake -DTABLE=opcode_names.txt -DKIND=source|list -DOUTPUT=FILE -P opcode_names.cmake
# KIND source: the C++ definition of opcodeNames() (core/help/opcode_names.h);
# KIND list: the text of an instructions list, one line for each opcode from 0
# to 255 holding its name or nothing.
file(STRINGS ${TABLE} rows ENCODING UTF-8)
set(names)
set(last 15)
foreach(row IN LISTS rows)
    if(NOT row MATCHES "^([0-9A-F][0-9A-F]) ([A-Za-z0-9]+)$")
        message(FATAL_ERROR "${TABLE}: not an opcode and a name: '${row}'")
    endif()
    set(hex ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    math(EXPR opcode "0x${hex}")
    if(opcode LESS_EQUAL last)
        message(FATAL_ERROR "${TABLE}: ${hex} is below 10 or not after the opcode before it")
    endif()
    set(last ${opcode})
    set(name_${opcode} ${name})
    list(APPEND names "        {0x${hex}, \"${name}\"},\n")
endforeach()

if(KIND STREQUAL "source")
    list(JOIN names "" rows_text)
    file(WRITE ${OUTPUT}.new
         "// Written at build time from core/help/opcode_names.txt.\n"
         "#include \"core/help/opcode_names.h\"\n\n"
         "namespace margrove {\n\n"
         "std::span<const OpcodeName> opcodeNames() {\n"
         "    static constexpr OpcodeName names[] = {\n${rows_text}    };\n"
         "    return names;\n"
         "}\n\n"
         "} // namespace margrove\n")
elseif(KIND STREQUAL "list")
    set(text "")
    foreach(opcode RANGE 255)
        if(DEFINED name_${opcode})
            string(APPEND text "${name_${opcode}}")
        endif()
        string(APPEND text "\n")
    endforeach()
    file(WRITE ${OUTPUT}.new "${text}")
else()
    message(FATAL_ERROR "KIND is source or list, not '${KIND}'")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
