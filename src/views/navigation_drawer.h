#pragma once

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
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }

    // The row of a destination (0 to 9), or the quit row for 10.
    NavigationDrawerRow *row(int index) const;

public Q_SLOTS:
    void open();
    void close();

Q_SIGNALS:
    void destinationSelected(int index);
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
    int m_selected = 0;
    QPointer<QWidget> m_focusBeforeOpening;
};

} // namespace quillmere
