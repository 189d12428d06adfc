#pragma once

#include <QWidget>

namespace quillmere {

class CardView;
class MaterialButton;
class TextView;

// What a web page shows when it could not load: a card, centred and at most 420 wide, with
// a title, the reason and the buttons "Retry" and "Open in Browser".
class WebViewFailureCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaximumCardWidth = 420;

    explicit WebViewFailureCard(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &description);
    QString title() const;
    QString description() const;
    MaterialButton *retryButton() const { return m_retry; }
    MaterialButton *openInBrowserButton() const { return m_openInBrowser; }

Q_SIGNALS:
    void retryRequested();
    void openInBrowserRequested();

private:
    CardView *m_card;
    TextView *m_title;
    TextView *m_description;
    MaterialButton *m_retry;
    MaterialButton *m_openInBrowser;
};

// Centres `content` in `host` (which gets the layout), as wide as it may be up to
// `maximumWidth`, with a margin around it.
void centreWithMaximumWidth(QWidget *host, QWidget *content, int maximumWidth);

} // namespace quillmere
