/*
 * Builds a scrollable page with a large icon, the destination's title and a fixed notice in one
 * centred column. Everything is set up in the constructor, and afterwards the page only keeps its
 * title for callers to read.
 */
#include "pages/placeholder_page.h"

#include "views/material/symbol_icon.h"
#include "views/material/text_view.h"

#include <QVBoxLayout>

namespace quillmere {

PlaceholderPage::PlaceholderPage(const QString &title, SymbolCodePoint icon, QWidget *parent)
    : QScrollArea(parent)
    , m_title(title)
{
    setObjectName(QStringLiteral("PlaceholderPage"));
    // The page is a scrollable region the keyboard can reach; it is called by its title.
    setAccessibleName(title);
    setFrameShape(QFrame::NoFrame);
    // The content widget grows with the viewport, which gives the equal stretches at the top and
    // bottom of the column room to centre it vertically; content taller than the viewport scrolls.
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    column->addStretch(1);

    auto *iconView = new SymbolIconView(icon, 96);
    iconView->setFilled(true);
    iconView->setColorRole(&color::ColorScheme::primary);
    column->addWidget(iconView, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    auto *heading = new TextView(title, TextRole::headlineMedium);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    heading->setAccessibleName(title);
    column->addWidget(heading);
    column->addSpacing(12);

    auto *message = new TextView(QStringLiteral("This page is under construction."), TextRole::bodyLarge);
    message->setColorRole(&color::ColorScheme::onSurfaceVariant);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addStretch(1);

    // Called once the layout is filled, and hands ownership of the content to the scroll area.
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

} // namespace quillmere
