// The leak checker reads the repository's suppressions (system GL, font and D-Bus libraries) however these
// tests are started; LSAN_OPTIONS from the environment still wins.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" DROVASK_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}
