# The locales the tests run the program in, made in the build tree (the
# machine need have none of them). For each of the build's languages (those
# of po/), its Canadian locale where glibc has one, else the first of the
# language's in glibc's list; and those the tests name themselves: Canadian
# English, every test's own, Canadian French, the French tests', and German,
# whose decimal point is a comma (tst_textnumber).
# A test that uses them requires the fixture test_locales and takes
# TARNWICK_TEST_LOCALE_ENVIRONMENT: LOCPATH, and TARNWICK_LANGUAGE_LOCALES,
# each language's locale ("en=en_CA.UTF-8 fr=fr_CA.UTF-8"), which the tests
# that start the program in each language read. TARNWICK_LANGUAGE_LOCALE_<LL>
# is one language's, for the build.
set(TARNWICK_TEST_LOCALES ${PROJECT_BINARY_DIR}/test-locales)
set(tarnwick_tests_own_locales en_CA fr_CA de_DE)

# glibc's list, from the package locales, which may come after the build was
# first configured (./package does not install it, ./test does): the build
# chooses anew when the list changes, or while it is missing, when dpkg
# installs anything.
set(glibc_locale_list /usr/share/i18n/SUPPORTED)
set(glibc_locales "")
set(tarnwick_test_locales_missing "")
if(EXISTS ${glibc_locale_list})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${glibc_locale_list})
    # Lines such as "es_AR.UTF-8 UTF-8" and "en_AG UTF-8"; a locale with a
    # modifier (@euro) is never the first choice.
    file(STRINGS ${glibc_locale_list} glibc_locales REGEX "^[a-z]+_[A-Z]+[. ]")
    list(TRANSFORM glibc_locales REPLACE "[. ].*" "")
    list(REMOVE_DUPLICATES glibc_locales)
else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS /var/lib/dpkg/status)
    set(tarnwick_test_locales_missing
        "glibc's list of locales, ${glibc_locale_list}, is missing: install the package locales")
endif()

set(TARNWICK_LANGUAGE_LOCALES "")
set(tarnwick_test_locale_names ${tarnwick_tests_own_locales})
foreach(language IN LISTS TARNWICK_LANGUAGES)
    set(locale "")
    if(${language}_CA IN_LIST glibc_locales)
        set(locale ${language}_CA)
    else()
        set(of_language ${glibc_locales})
        list(FILTER of_language INCLUDE REGEX "^${language}_")
        list(POP_FRONT of_language locale)
    endif()
    if(NOT locale)
        if(NOT tarnwick_test_locales_missing)
            set(tarnwick_test_locales_missing
                "po/${language}.po: glibc has no locale for ${language}, which the tests need")
        endif()
        set(locale ${language}_CA) # never made: the test locales fail first
    endif()
    set(TARNWICK_LANGUAGE_LOCALE_${language} ${locale}.UTF-8)
    list(APPEND TARNWICK_LANGUAGE_LOCALES ${language}=${locale}.UTF-8)
    list(APPEND tarnwick_test_locale_names ${locale})
endforeach()
list(REMOVE_DUPLICATES tarnwick_test_locale_names)
list(JOIN TARNWICK_LANGUAGE_LOCALES " " language_locales)
set(TARNWICK_TEST_LOCALE_ENVIRONMENT "LOCPATH=${TARNWICK_TEST_LOCALES}"
    "TARNWICK_LANGUAGE_LOCALES=${language_locales}")

function(tarnwick_add_test_locales)
    if(tarnwick_test_locales_missing)
        add_test(NAME make_test_locales
            COMMAND sh -c [[echo "$0" >&2; exit 1]] "${tarnwick_test_locales_missing}")
    else()
        # localedef may exit non-zero over a mere warning, so what counts is
        # the part of each locale it wrote.
        add_test(NAME make_test_locales COMMAND sh -c [[
            mkdir -p "$0" && for locale in "$@"; do
                { localedef -i "$locale" -f UTF-8 "$0/$locale.UTF-8" || true; } &&
                    test -s "$0/$locale.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" || exit 1
            done]] ${TARNWICK_TEST_LOCALES} ${tarnwick_test_locale_names})
    endif()
    set_tests_properties(make_test_locales PROPERTIES FIXTURES_SETUP test_locales)
endfunction()
