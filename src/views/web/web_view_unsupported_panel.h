#pragma once

#include <QWidget>

namespace quillmere {

class MaterialButton;
class TextView;

// Shown in place of a web page where no embedded web view exists: "Open in Browser" on a
// centred card, with a note that names the platform.
class WebViewUnsupportedPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaximumCardWidth = 420;

    explicit WebViewUnsupportedPanel(QWidget *parent = nullptr);

    // "Embedded web browser is currently not supported on <platform>."
    static QString noteText();

    MaterialButton *openInBrowserButton() const { return m_openInBrowser; }
    QString note() const;

Q_SIGNALS:
    void openInBrowserRequested();

private:
    MaterialButton *m_openInBrowser;
    TextView *m_note;
};

} // namespace quillmere
