#pragma once

class QWidget;

namespace quillmere {

// Marks `widget` as a focus scope: a field inside it that lets go of the focus hands it to
// the scope (a popover keeps the keyboard, so Escape still reaches it).
void markAsFocusScope(QWidget *widget);

// Takes the focus away from `widget`: to its nearest enclosing focus scope, else nowhere.
void releaseFocus(QWidget *widget);

} // namespace quillmere
