# Sourced by the scripts that run tests under AddressSanitizer and UndefinedBehaviorSanitizer:
# the run options, the same for every such run. Any report fails the test that made it.
sanitizer_suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# intercept_strndup=0: libxkbcommon-x11 hands strndup atom names that are not terminated
# within the length the X server sent, and every start under Xvfb stopped there.
export ASAN_OPTIONS="intercept_strndup=0:detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$sanitizer_suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$sanitizer_suppressions/ubsan.supp"
unset sanitizer_suppressions
