# The locales the tests run the program in, made in the build tree (the
# machine need have none of them): Canadian English and French, and German,
# whose decimal point is a comma. A test that uses them requires the fixture
# test_locales and has LOCPATH set to TARNWICK_TEST_LOCALES.
set(TARNWICK_TEST_LOCALES ${PROJECT_BINARY_DIR}/test-locales)
function(tarnwick_add_test_locales)
    # localedef may exit non-zero over a mere warning, so what counts is the
    # part of each locale it wrote.
    add_test(NAME make_test_locales COMMAND sh -c [[
        mkdir -p "$0" && for locale in en_CA fr_CA de_DE; do
            { localedef -i "$locale" -f UTF-8 "$0/$locale.UTF-8" || true; } &&
                test -s "$0/$locale.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" || exit 1
        done]] ${TARNWICK_TEST_LOCALES})
    set_tests_properties(make_test_locales PROPERTIES FIXTURES_SETUP test_locales)
endfunction()
