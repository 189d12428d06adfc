#pragma once

#include "platform/ui/embedded_web_view_backend.h"

#include <QString>

class QWidget;

namespace quillmere {

// The web engine lives in a module of its own, loaded on the first embedded web view: a start
// that shows no web page maps none of the engine's libraries and sets up no OpenGL. Installs a
// backend that loads the module when a web view is first asked for, when the module is there;
// returns whether it is. A module that fails to load is logged, and its pages offer to open in
// the browser instead.
bool installWebEngineModuleBackend();

// The module's file beside the executable (a build tree) or in the installed library folder;
// empty when neither holds it.
QString webEngineModulePath();

// The module's one entry point: fills `backend` with the engine's builders.
using WebEngineModuleEntry = void (*)(EmbeddedWebViewBackend *backend);
inline constexpr char kWebEngineModuleEntry[] = "quillmereWebEngineBackend";

// The first web view turns the window's painting over to OpenGL, and the toolkit does that by
// destroying the window's native window and making a new one. The new one is activated again
// when the old one was active, so the keyboard focus stays where it was.
void keepActivationAcrossNativeWindowRecreation(QWidget *window);

} // namespace quillmere
