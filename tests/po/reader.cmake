# The PO reader on a fixture of the cases it must get right: continuation
# lines, the characters CMake's lists treat specially, every escape, and the
# translations that fall back to English.
#   cmake -P reader.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PoTexts.cmake)
tarnwick_read_texts(${CMAKE_CURRENT_LIST_DIR}/fixture)

set(failures 0)
function(expect what got wanted)
    if(NOT got STREQUAL wanted)
        message(SEND_ERROR "${what}: got [[${got}]], wanted [[${wanted}]]")
    endif()
endfunction()

expect("languages" "${TARNWICK_LANGUAGES}" "en;xx")
expect("names" "${TARNWICK_TEXT_NAMES}"
    "joined;escaped;untranslated;fuzzy;stale;package_summary")
expect("continued English" "${TARNWICK_TEXT_en_joined}" "one; two [three]")
expect("continued translation" "${TARNWICK_TEXT_xx_joined}" "un; deux [trois]")
expect("escapes undone" "${TARNWICK_TEXT_en_escaped}" "say \"hi\" \\ back\\\\slash\nnext, not \\n")
expect("escapes kept" "${TARNWICK_TEXT_ESCAPED_en_escaped}"
    [[say \"hi\" \\ back\\\\slash\nnext, not \\n]])
expect("translated escapes" "${TARNWICK_TEXT_xx_escaped}" "dis « \"salut\" »\\\n")
expect("empty: English" "${TARNWICK_TEXT_xx_untranslated}" "stays English")
expect("fuzzy: English" "${TARNWICK_TEXT_xx_fuzzy}" "fuzzy English")
expect("for another English text: English" "${TARNWICK_TEXT_xx_stale}" "new English")
expect("a package's text" "${TARNWICK_TEXT_xx_package_summary}" "le texte d'un paquet")
