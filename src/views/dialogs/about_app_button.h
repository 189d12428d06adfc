#pragma once

#include "views/dialogs/about_app_dialog.h"
#include "views/material/icon_button.h"

namespace quillmere {

// The application bar's info button on the home destination: "About Quillmere" with the
// about chord in its tooltip; pressed, it opens the About dialog.
class AboutAppButton : public IconButton
{
    Q_OBJECT

public:
    static constexpr SymbolCodePoint kIcon = 0xe88e;

    explicit AboutAppButton(QWidget *parent = nullptr);

private:
    void refreshTooltip();
};

} // namespace quillmere
