// The stored shortcut overrides: whatever the preference holds.
#include "controllers/keyboard_shortcuts_controller.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(quillmere::fuzz::bytesOf(data, size));
    const quillmere::ShortcutOverrides overrides =
        quillmere::KeyboardShortcutsController::parseOverrides(text);
    // What is kept writes back to a text that reads back the same.
    const QString written = quillmere::KeyboardShortcutsController::overridesToJsonText(overrides);
    if (quillmere::KeyboardShortcutsController::parseOverrides(written) != overrides)
        __builtin_trap();
    return 0;
}
