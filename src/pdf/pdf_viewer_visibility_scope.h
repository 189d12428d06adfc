#pragma once

#include "foundation/observable.h"
#include "views/scope.h"

namespace quillmere {

// Whether the tab holding a PDF page is the one on screen. Listeners hear only real changes.
class PdfViewerVisibility : public Observable
{
    Q_OBJECT

public:
    explicit PdfViewerVisibility(bool visible = true, QObject *parent = nullptr)
        : Observable(parent)
        , m_visible(visible)
    {}

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible)
    {
        if (visible == m_visible)
            return;
        m_visible = visible;
        notifyListeners();
    }

private:
    bool m_visible;
};

inline constexpr Scope<PdfViewerVisibility> PdfViewerVisibilityScope{"PdfViewerVisibilityScope"};

// The nearest published flag; true when there is none.
inline bool isPdfViewerVisibleOf(const QWidget *widget)
{
    const PdfViewerVisibility *visibility = PdfViewerVisibilityScope.maybeOf(widget);
    return !visibility || visibility->isVisible();
}

} // namespace quillmere
