// The preference file reader: a damaged or hostile preferences.json.
#include "fuzz_support.h"
#include "platform/core/preference_store.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // libFuzzer calls this once, before the first input, so the application set-up is not repeated
    // for each one.
    quillmere::fuzz::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = quillmere::fuzz::writeInput(data, size, QStringLiteral("preferences.json"));
    // No value read is checked: an input fails only by crashing, hanging or tripping a sanitizer.
    const auto store = quillmere::PreferenceStore::open(path);
    (void)store->getString(QStringLiteral("settings.keyboardShortcuts"));
    (void)store->getBool(QStringLiteral("settings.darkMode"));
    (void)store->getStringList(QStringLiteral("settings.keyboardShortcuts.notified"));
    return 0;
}
