/*
 * Stacks a title, a description and two buttons in a card and keeps that card centred in the
 * widget around it. The texts come in through setTexts(); the clicks go out as retryRequested and
 * openInBrowserRequested, so loading again and opening a browser are left to whoever listens.
 */
#include "views/web/web_view_failure_card.h"

#include "views/material/card_view.h"
#include "views/material/material_button.h"
#include "views/material/text_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillmere {

namespace {
constexpr int kOuterMargin = 24;
constexpr int kCardPadding = 24;
} // namespace

// Needs a host without a layout, as Qt refuses to install a second one. For a host 600 wide and a
// maximum of 420, the margins of 24 leave 552, the content gets 420 and the stretches 66 each; at
// 400 wide it gets nearly all of the 352 left.
void centreWithMaximumWidth(QWidget *host, QWidget *content, int maximumWidth)
{
    content->setMaximumWidth(maximumWidth);
    // Maximum keeps the height from growing past the size hint, so the spare height goes to the
    // column's stretches.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The content takes the width first, up to its maximum; the stretches share the rest.
    row->addStretch(1);
    row->addWidget(content, 1000);
    row->addStretch(1);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

// The card comes first among the members, as the four widgets after it take it as their parent.
WebViewFailureCard::WebViewFailureCard(QWidget *parent)
    : QWidget(parent)
    , m_card(new CardView(this))
    , m_title(new TextView(QString(), TextRole::titleLarge, m_card))
    , m_description(new TextView(QString(), TextRole::bodyMedium, m_card))
    , m_retry(new MaterialButton(QStringLiteral("Retry"), ButtonVariant::filled, m_card))
    , m_openInBrowser(new MaterialButton(QStringLiteral("Open in Browser"), ButtonVariant::outlined, m_card))
{
    setObjectName(QStringLiteral("WebViewFailureCard"));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setColorRole(&color::ColorScheme::onSurfaceVariant);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_openInBrowser);
    buttons->addStretch(1);

    auto *content = new QVBoxLayout(m_card);
    content->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    content->setSpacing(12);
    content->addWidget(m_title);
    content->addWidget(m_description);
    content->addSpacing(8);
    content->addLayout(buttons);

    centreWithMaximumWidth(this, m_card, kMaximumCardWidth);
    connect(m_retry, &MaterialButton::clicked, this, &WebViewFailureCard::retryRequested);
    connect(m_openInBrowser, &MaterialButton::clicked, this, &WebViewFailureCard::openInBrowserRequested);
}

void WebViewFailureCard::setTexts(const QString &title, const QString &description)
{
    m_title->setText(title);
    m_description->setText(description);
}

QString WebViewFailureCard::title() const
{
    return m_title->text();
}

QString WebViewFailureCard::description() const
{
    return m_description->text();
}

} // namespace quillmere
