/*
 * Lays out a fixed-height bar in one horizontal row: a 12 pixel spacer, the title with the
 * stretch, then a nested row that collects the actions. The leading control goes in front of that
 * spacer later. Only the role of the background is stored; its colour is looked up at each paint.
 */
#include "views/material/app_bar.h"

#include "theme/theme_notifier.h"
#include "views/material/text_view.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quillmere {

AppBar::AppBar(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_actions(new QHBoxLayout)
    , m_title(new TextView(QString(), TextRole::titleLarge, this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row->setContentsMargins(4, 8, 4, 8);
    m_row->setSpacing(0);
    m_title->setAccessibleName(QString());
    m_title->setMinimumWidth(0);
    // Ignored drops the title's size hint, so a long title cannot force the bar wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_row->addSpacing(12);
    m_row->addWidget(m_title, 1);
    m_actions->setSpacing(0);
    m_row->addLayout(m_actions);
}

void AppBar::setBackgroundRole(ColorRole role)
{
    m_background = role;
    update();
}

void AppBar::setLeading(QWidget *leading)
{
    leading->setParent(this);
    // Index 0 pushes the 12 pixel spacer right, so with a 48-wide control the title starts at 4 +
    // 48 + 4 + 12 = 68.
    m_row->insertWidget(0, leading);
    // Title starts 16 after a 48-wide leading control, as in Material's top app bar.
    m_row->insertSpacing(1, 4);
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::addAction(QWidget *action)
{
    m_actions->addWidget(action);
}

void AppBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this).color(m_background));
}

} // namespace quillmere
