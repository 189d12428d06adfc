#pragma once

#include <QWidget>

#include <functional>

namespace quillmere {

// A page that builds its content the first time it is shown (or asked for), so that a start
// builds only the page it shows.
class DeferredPage : public QWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *()>;

    explicit DeferredPage(Builder builder, QWidget *parent = nullptr);

    // The page itself, built now if it was not yet.
    QWidget *content();
    bool isBuilt() const { return m_content != nullptr; }

    // `page` itself, or the content of a deferred page (built now if needed).
    static QWidget *contentOf(QWidget *page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Builder m_builder;
    QWidget *m_content = nullptr;
};

} // namespace quillmere
