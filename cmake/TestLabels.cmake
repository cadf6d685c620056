# What a test needs besides the build and its packages, as CTest labels, set
# where each test is made (docs/tests.md has the table):
#   display  a display of its own: it starts Xvfb (tools/x-session) or sway
#   wine     Wine
#   browser  Chromium or Firefox
#   orca     the Orca screen reader (and the machine to itself: RUN_SERIAL)
#   npm      modules ./test takes from the npm registry (ESLint, axe-core)
#   root     root: as a user it is skipped
#   long     a minute or more of its own
#   lint     the source's checkers (shellcheck, pyflakes, clang-format): a
#            check of the sources, not of the program
#   quick    none of these, which tarnwick_label_quick gives each test of its
#            folder that has no label: ctest --preset default -L quick
function(tarnwick_label_quick)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} LABELS labels)
        if(NOT labels)
            set_tests_properties(${test} PROPERTIES LABELS quick)
        endif()
    endforeach()
endfunction()
