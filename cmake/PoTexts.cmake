# The program's texts, read from gettext PO files: po/tarnwick.pot holds the
# English source, each po/LANGUAGE.po one translation. Read when CMake
# configures (and again whenever one of them changes); the program itself
# reads no PO file.
#
#   tarnwick_read_texts(PO_DIR)
#
# sets, in the caller's scope:
#   TARNWICK_LANGUAGES         en first, then each translation's code
#   TARNWICK_TEXT_NAMES        each text's name (its msgctxt), in the
#                              template's order
#   TARNWICK_TEXT_<lang>_<name>          the text itself
#   TARNWICK_TEXT_ESCAPED_<lang>_<name>  the text as the PO file writes it,
#                              which is also how C, C++ and JSON write it
# Names are C++ identifiers; "package:" names (the desktop entry's, say) are
# kept as package_NAME, and "page:" names (the web page's alone) as
# page_NAME. A translation that is missing, empty, fuzzy or made for another
# English text is the English one.

# One PO file's entries: ${prefix}_NAMES, ${prefix}_ID_<name>,
# ${prefix}_STR_<name>, ${prefix}_FUZZY_<name>, and ${prefix}_LANGUAGE from
# the header. Only the part of the format the texts use is taken: msgctxt,
# msgid and msgstr with their continuation lines, and comments; anything
# else (plural forms, say) stops the build with the line's number.
function(_tarnwick_read_po file prefix)
    file(READ ${file} content)
    if(content MATCHES "<(backslash|escaped-backslash|semicolon|open|close)>")
        message(FATAL_ERROR "${file}: holds a word these texts are read with: ${CMAKE_MATCH_0}")
    endif()
    # Kept out of CMake's list syntax while the file is split into lines.
    string(REPLACE "\\" "<backslash>" content "${content}")
    string(REPLACE ";" "<semicolon>" content "${content}")
    string(REPLACE "[" "<open>" content "${content}")
    string(REPLACE "]" "<close>" content "${content}")
    string(REPLACE "\r" "" content "${content}")
    string(REPLACE "\n" ";" lines "${content};")

    set(names)
    set(number 0)
    set(field "")
    set(fuzzy OFF)
    set(next_fuzzy OFF)
    set(context "")
    set(id "")
    set(str "")
    set(open OFF)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        set(value "")
        set(keyword "")
        if(line MATCHES "^(msgctxt|msgid|msgstr)[ \t]+\"(.*)\"[ \t]*$")
            set(keyword ${CMAKE_MATCH_1})
            set(value "${CMAKE_MATCH_2}")
        elseif(line MATCHES "^\"(.*)\"[ \t]*$")
            set(value "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^#,.*fuzzy")
            set(next_fuzzy ON) # of the entry that follows
            continue()
        elseif(line MATCHES "^[ \t]*(#.*)?$")
            # A blank line or a comment ends nothing by itself; the next
            # msgctxt or msgid starts the next entry.
            continue()
        else()
            message(FATAL_ERROR "${file}:${number}: not a line these texts use: ${line}")
        endif()
        # Only \\, \" and \n, the escapes C++, JSON and the PO format share,
        # and no bare quote.
        string(REPLACE "<backslash><backslash>" "" bare "${value}")
        string(REPLACE "<backslash>\"" "" bare "${bare}")
        string(REPLACE "<backslash>n" "" bare "${bare}")
        if(bare MATCHES "<backslash>|\"")
            message(FATAL_ERROR "${file}:${number}: an escape other than \\\\, \\\" and \\n")
        endif()
        if(keyword STREQUAL "msgctxt" OR (keyword STREQUAL "msgid" AND NOT field STREQUAL "msgctxt"))
            if(open)
                _tarnwick_keep_entry()
            endif()
            set(context "")
            set(id "")
            set(str "")
            set(fuzzy ${next_fuzzy})
            set(next_fuzzy OFF)
            set(open ON)
        endif()
        if(keyword)
            set(field ${keyword})
        elseif(NOT field)
            message(FATAL_ERROR "${file}:${number}: a text outside any entry")
        endif()
        if(field STREQUAL "msgctxt")
            string(APPEND context "${value}")
        elseif(field STREQUAL "msgid")
            string(APPEND id "${value}")
        else()
            string(APPEND str "${value}")
        endif()
    endforeach()
    if(open)
        _tarnwick_keep_entry()
    endif()
    set(${prefix}_NAMES ${names} PARENT_SCOPE)
endfunction()

# The entry just read, kept by its name; the header (no msgctxt, empty msgid)
# gives the file's language.
macro(_tarnwick_keep_entry)
    if(context STREQUAL "" AND id STREQUAL "")
        if(str MATCHES "(^|<backslash>n)Language: *([A-Za-z_]*)<backslash>n")
            set(${prefix}_LANGUAGE ${CMAKE_MATCH_2} PARENT_SCOPE)
        endif()
    else()
        string(REGEX REPLACE "^(package|page):" "\\1_" name "${context}")
        if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
            message(FATAL_ERROR "${file}: \"${context}\" does not name a text")
        endif()
        list(APPEND names ${name})
        set(${prefix}_ID_${name} "${id}" PARENT_SCOPE)
        set(${prefix}_STR_${name} "${str}" PARENT_SCOPE)
        set(${prefix}_FUZZY_${name} ${fuzzy} PARENT_SCOPE)
    endif()
endmacro()

# A text as the PO file writes it, CMake's placeholders turned back.
function(_tarnwick_restore escaped out)
    set(text "${escaped}")
    string(REPLACE "<backslash>" "\\" text "${text}")
    string(REPLACE "<semicolon>" ";" text "${text}")
    string(REPLACE "<open>" "[" text "${text}")
    string(REPLACE "<close>" "]" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A text from its escaped form: the PO escapes undone, left to right (an
# escaped backslash first, so that the one after it starts nothing).
function(_tarnwick_unescape escaped out)
    set(text "${escaped}")
    string(REPLACE "<backslash><backslash>" "<escaped-backslash>" text "${text}")
    string(REPLACE "<backslash>n" "\n" text "${text}")
    string(REPLACE "<backslash>\"" "\"" text "${text}")
    string(REPLACE "<escaped-backslash>" "<backslash>" text "${text}")
    _tarnwick_restore("${text}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tarnwick_read_texts po_dir)
    _tarnwick_read_po(${po_dir}/tarnwick.pot source)
    if(CMAKE_SCRIPT_MODE_FILE)
        file(GLOB translations ${po_dir}/*.po)
    else() # configured anew when a file changes or a translation comes
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${po_dir}/tarnwick.pot)
        file(GLOB translations CONFIGURE_DEPENDS ${po_dir}/*.po)
    endif()
    list(SORT translations)
    set(languages en)
    foreach(name IN LISTS source_NAMES)
        set(escaped_en_${name} "${source_ID_${name}}")
    endforeach()
    foreach(po IN LISTS translations)
        get_filename_component(language ${po} NAME_WE)
        if(NOT language MATCHES "^[a-z][a-z][a-z]?$")
            message(FATAL_ERROR "${po}: a translation's file is named by its ISO 639 code")
        endif()
        _tarnwick_read_po(${po} translation)
        if(NOT translation_LANGUAGE MATCHES "^${language}(_|$)")
            message(FATAL_ERROR "${po}: its header says Language: ${translation_LANGUAGE}")
        endif()
        list(APPEND languages ${language})
        foreach(name IN LISTS source_NAMES)
            set(str "${translation_STR_${name}}")
            if(str STREQUAL "" OR translation_FUZZY_${name}
               OR NOT translation_ID_${name} STREQUAL source_ID_${name})
                set(str "${source_ID_${name}}")
            endif()
            set(escaped_${language}_${name} "${str}")
        endforeach()
    endforeach()

    foreach(language IN LISTS languages)
        foreach(name IN LISTS source_NAMES)
            _tarnwick_restore("${escaped_${language}_${name}}" escaped)
            _tarnwick_unescape("${escaped_${language}_${name}}" text)
            set(TARNWICK_TEXT_ESCAPED_${language}_${name} "${escaped}" PARENT_SCOPE)
            set(TARNWICK_TEXT_${language}_${name} "${text}" PARENT_SCOPE)
        endforeach()
    endforeach()
    set(TARNWICK_LANGUAGES ${languages} PARENT_SCOPE)
    set(TARNWICK_TEXT_NAMES ${source_NAMES} PARENT_SCOPE)
endfunction()
