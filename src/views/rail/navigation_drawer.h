#pragma once

#include "navigation/app_destination.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QVBoxLayout;

namespace quillmere {

class NavigationDrawerRow;

// The modal navigation drawer: a panel sliding in from the start edge over a scrim, listing
// the ten destinations (the ones not built yet disabled and marked "TO DO") and the quit row.
// It belongs to the frame rather than being a route of its own, so the application's chords
// keep working while it is open (they close it first); Escape or a click on the scrim closes it.
class NavigationDrawer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 360;
    static constexpr int kAnimationMs = 250;

    explicit NavigationDrawer(QWidget *host);

    bool isOpen() const { return m_open; }
    void setSelectedIndex(RootDestination root);
    RootDestination selectedIndex() const { return m_selected; }

    // The rows in order: the ten destinations, then the quit row when it is offered.
    NavigationDrawerRow *row(int index) const;
    NavigationDrawerRow *row(RootDestination root) const { return row(toInt(root)); }

public Q_SLOTS:
    void open();
    void close();

Q_SIGNALS:
    void destinationSelected(quillmere::RootDestination root);
    void quitRequested();
    void openChanged(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutPanel();
    void setProgress(qreal progress);

    QWidget *m_panel;
    QList<NavigationDrawerRow *> m_rows;
    QVariantAnimation m_animation;
    qreal m_progress = 0;
    bool m_open = false;
    RootDestination m_selected = RootDestination::home;
    QPointer<QWidget> m_focusBeforeOpening;
};

} // namespace quillmere
