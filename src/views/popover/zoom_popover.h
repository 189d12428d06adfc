#pragma once

#include "navigation/zoom_target.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;

namespace quillmere {

class EditableText;
class MaterialButton;
class PdfNavigationPopoverRoute;
class PdfNavigationSessionState;
class PdfViewerController;
class TextView;
class TypingPanelField;
class ZoomSlider;

// The zoom popover's content over one zoom target: the percent field, the logarithmic zoom
// slider and, when the target has fits, a button per fit. It follows the target's changes
// and never overwrites a percent being typed.
class ZoomPopoverBody : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGap = 10;
    static constexpr int kCaptionHeight = 16;
    static constexpr int kRowHeight = 48;
    // Slider steps in percent; Alt (or a fine drag) takes the small one.
    static constexpr double kStepPercent = 5;
    static constexpr double kFineStepPercent = 1;

    // What the popover shows of its target; a change of anything else is not shown.
    struct ShownState
    {
        std::optional<double> zoom; // absent while not ready
        double minZoom = 1;
        double maxZoom = 1;
        QList<std::pair<QString, double>> fits;

        bool operator==(const ShownState &) const = default;
    };

    explicit ZoomPopoverBody(ZoomTarget *target, QWidget *parent = nullptr);
    ~ZoomPopoverBody() override;

    ZoomTarget *target() const { return m_target; }
    // Follows another target from now on, and shows its zoom.
    void setTarget(ZoomTarget *target);

    TypingPanelField *percentField() const { return m_fieldPanel; }
    QLineEdit *percentInput() const;
    QString percentText() const;
    ZoomSlider *slider() const { return m_slider; }
    const QList<MaterialButton *> &fitButtons() const { return m_fitButtons; }

    // The percent typed: applied when it parses and the target is ready, else discarded.
    void applyPercentText();
    // Shows the target's zoom in the field (empty while not ready).
    void showZoom();
    void applySliderValue(double value, bool fine = false);
    void stepZoom(bool increase, bool alt);

private:
    ShownState shownStateOf() const;
    void followTarget();
    void rebuild();
    void rebuildFitButtons();
    void watchInput(QLineEdit *input);
    QCoro::Task<> setZoomThenShow(double zoom);
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

    QPointer<ZoomTarget> m_target;
    // A change that came while hidden (also while the window is being taken apart, which
    // hides it first) is shown when the popover shows again.
    bool m_refreshWhenShown = false;
    QMetaObject::Connection m_targetChanged;
    EditableText *m_text;
    QString m_lastShownText;
    std::optional<ShownState> m_shown;
    QSize m_lastWindowSize;
    QGridLayout *m_grid;
    TypingPanelField *m_fieldPanel;
    ZoomSlider *m_slider;
    QWidget *m_fitRow;
    QHBoxLayout *m_fitLayout;
    TextView *m_fitCaption;
    QWidget *m_captionSpacer;
    QList<MaterialButton *> m_fitButtons;
};

// Opens the zoom popover above `anchor` in the theme of the other brightness than the
// window's (a light window gets a dark popover), over `target`, which it takes and keeps
// for its life. Returns the open popover.
PdfNavigationPopoverRoute *openZoomPopover(QWidget *anchor, ZoomTarget *target);
// The same, completing when the popover has closed.
QCoro::Task<> showZoomPopover(QWidget *anchor, ZoomTarget *target);
// A zoom popover over a PDF viewer, with the fits of the document's distribution.
QCoro::Task<> showPdfZoomPopover(QWidget *anchor, PdfViewerController &controller,
                                 PdfNavigationSessionState &distribution);
PdfNavigationPopoverRoute *openPdfZoomPopover(QWidget *anchor, PdfViewerController &controller,
                                              PdfNavigationSessionState &distribution);

} // namespace quillmere
