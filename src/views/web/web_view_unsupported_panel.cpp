/*
 * Builds a centred card with a button above a wrapped note. The note text is composed once, in the
 * constructor, from what currentTargetPlatform() reports. A click is only passed on as a signal,
 * so the panel opens nothing itself.
 */
#include "views/web/web_view_unsupported_panel.h"

#include "foundation/target_platform.h"
#include "views/material/card_view.h"
#include "views/material/material_button.h"
#include "views/material/text_view.h"
#include "views/web/web_view_failure_card.h"

#include <QVBoxLayout>

namespace quillmere {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// platform added later. Such a value reaches the last return, and the note still reads as a
// sentence.
QString platformName(TargetPlatform platform)
{
    switch (platform) {
    case TargetPlatform::linuxDesktop:
        return QStringLiteral("Linux");
    case TargetPlatform::windows:
        return QStringLiteral("Windows");
    case TargetPlatform::macOS:
        return QStringLiteral("macOS");
    case TargetPlatform::iOS:
        return QStringLiteral("iOS");
    case TargetPlatform::android:
        return QStringLiteral("Android");
    }
    return QStringLiteral("this platform");
}

} // namespace

QString WebViewUnsupportedPanel::noteText()
{
    return QStringLiteral("Embedded web browser is currently not supported on %1.")
        .arg(platformName(currentTargetPlatform()));
}

WebViewUnsupportedPanel::WebViewUnsupportedPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WebViewUnsupportedPanel"));
    auto *card = new CardView(this);
    // The card is the Qt parent of both widgets and the panel that of the card, so they are
    // deleted with it.
    m_openInBrowser = new MaterialButton(QStringLiteral("Open in Browser"), ButtonVariant::filled, card);
    m_note = new TextView(noteText(), TextRole::bodySmall, card);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignHCenter);
    m_note->setColorRole(&color::ColorScheme::onSurfaceVariant);

    auto *content = new QVBoxLayout(card);
    content->setContentsMargins(24, 24, 24, 24);
    content->setSpacing(12);
    content->addWidget(m_openInBrowser, 0, Qt::AlignHCenter);
    content->addWidget(m_note);

    centreWithMaximumWidth(this, card, kMaximumCardWidth);
    // Signal to signal: no slot is needed.
    connect(m_openInBrowser, &MaterialButton::clicked, this,
            &WebViewUnsupportedPanel::openInBrowserRequested);
}

QString WebViewUnsupportedPanel::note() const
{
    return m_note->text();
}

} // namespace quillmere
