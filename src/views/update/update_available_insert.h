#pragma once

#include "controllers/update_notice_controller.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quillmere {

// The small insert that announces a newer release: two centred lines on a gold scheme of the
// opposite brightness, hanging from the top edge of what holds it. It slides down when the
// notice of UpdateNoticeScope has a release to show and back up when it has none; hidden, it
// takes no clicks. A click opens the "New Version Available" dialog. With `showAlways` it shows
// whenever a release is known, also when skipped or dismissed (the About dialog's copy).
class ScopedUpdateAvailableInsert : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlideMs = 350;
    static constexpr qreal kCornerRadius = 8;

    explicit ScopedUpdateAvailableInsert(bool showAlways, QWidget *parent = nullptr);

    bool showsAlways() const { return m_showAlways; }
    UpdateNoticeController *controller() const { return m_controller; }
    // Whether the notice asks for the insert now (where the slide is heading).
    bool wantsToShow() const;
    // 0 fully hidden (one height above its place) ... 1 fully shown.
    qreal slideProgress() const { return m_progress; }

    // The insert's own size, shadow margins included.
    QSize sizeHint() const override;
    // The card's rectangle inside the widget (without the room for the shadow), scaled down
    // with the insert when it is narrower than its own size.
    QRectF cardRect() const;

    // Looks for the notice above the insert again (after what holds it was placed).
    void findController();

Q_SIGNALS:
    // The slide moved; the holder places the insert.
    void slideProgressChanged(qreal progress);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qreal scale() const;
    void refresh();
    void setProgress(qreal progress);
    void activate();

    bool m_showAlways;
    bool m_pressed = false;
    QPointer<UpdateNoticeController> m_controller;
    QVariantAnimation *m_slide;
    qreal m_progress = 0;
};

// Lays the insert over `bar`, centred at its top, sliding down from above its top edge.
// The bar keeps its own height; the insert is its child and lives as long as it.
ScopedUpdateAvailableInsert *installUpdateAvailableInsertOverlay(QWidget *bar);

} // namespace quillmere
