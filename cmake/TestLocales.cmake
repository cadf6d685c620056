# The locales the tests run the program in, made in the build tree (the
# machine need have none of them): the Canadian one of each of the build's
# languages (those of po/), and German, whose decimal point is a comma. A
# test that uses them requires the fixture test_locales and has LOCPATH set
# to TARNWICK_TEST_LOCALES.
set(TARNWICK_TEST_LOCALES ${PROJECT_BINARY_DIR}/test-locales)
function(tarnwick_add_test_locales)
    # localedef may exit non-zero over a mere warning, so what counts is the
    # part of each locale it wrote.
    list(TRANSFORM TARNWICK_LANGUAGES APPEND _CA OUTPUT_VARIABLE locales)
    add_test(NAME make_test_locales COMMAND sh -c [[
        mkdir -p "$0" && for locale in "$@"; do
            { localedef -i "$locale" -f UTF-8 "$0/$locale.UTF-8" || true; } &&
                test -s "$0/$locale.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" || exit 1
        done]] ${TARNWICK_TEST_LOCALES} ${locales} de_DE)
    set_tests_properties(make_test_locales PROPERTIES FIXTURES_SETUP test_locales)
endfunction()
