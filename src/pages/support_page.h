#pragma once

#include "services/support_email_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class QBoxLayout;
class QLineEdit;
class QPlainTextEdit;

namespace quillmere {

class CircularProgressIndicator;
class MaterialButton;
class MaterialButtonBase;
class MaterialDialog;
class MaterialSwitch;
class TextView;

// The Support panel of the Resources hub: a form for a summary and a description, the kind of
// request and whether the log files go along; "Prepare Message" hands it to the support e-mail
// service and reports the outcome in a dialog. The hub keeps the page alive, so what is typed
// survives switching panels; only "Close and Clear" empties the form.
class SupportPage : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 960;
    static constexpr int kPadding = 24;
    static constexpr int kLabelWidth = 120;
    // Below this width the labels go above their controls.
    static constexpr int kCompactBelowWidth = 560;
    static constexpr int kCompactPadding = 16;

    struct Arguments
    {
        // Absent: the process-wide service.
        SupportEmailService *service = nullptr;
        // Whether the Support panel is the one shown.
        bool isActive = false;
        // Moves the focus to the hub rail's Support entry; false when it could not.
        std::function<bool()> focusSupportMenuButton;
    };

    explicit SupportPage(Arguments arguments, QWidget *parent = nullptr);
    ~SupportPage() override;

    void setActive(bool active);
    bool isActive() const { return m_arguments.isActive; }

    const QString &summary() const { return m_summary; }
    const QString &description() const { return m_description; }
    SupportRequestType supportType() const { return m_supportType; }
    bool includeLogs() const { return m_includeLogs; }
    bool isSending() const { return m_isSending; }
    // Both texts hold more than blanks and no request is being prepared.
    bool canSend() const;

    void setSummary(const QString &text);
    void setDescription(const QString &text);
    void setSupportType(SupportRequestType type);
    void setIncludeLogs(bool include);

    QLineEdit *summaryField() const { return m_summaryInput; }
    QPlainTextEdit *descriptionField() const { return m_descriptionInput; }
    MaterialButton *sendButton() const { return m_send; }
    MaterialButtonBase *supportTypeButton(SupportRequestType type) const;
    MaterialSwitch *includeLogsSwitch() const { return m_includeLogsSwitch; }
    CircularProgressIndicator *sendingIndicator() const { return m_sendingIndicator; }

    // The preparation flow; does nothing unless `canSend`.
    QCoro::Task<> send();
    // Both texts cleared, a bug report with the logs, the summary focused if the page is shown.
    void resetFormToInitialState();

    // The dialog that reports an outcome of the service (or "prepared").
    MaterialDialog *showOutcome(const SupportComposeResult &result);

    // The part of the path after its last slash, and of that after its last backslash.
    static QString attachmentFileName(const QString &path);
    // "Show " + the file name: desktops reveal the file.
    static QString attachmentActionLabel(const QString &path);

Q_SIGNALS:
    void summaryChanged(const QString &text);
    void descriptionChanged(const QString &text);
    void formChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct FormRow
    {
        QBoxLayout *layout;
        TextView *label;
        bool onFirstLine;
    };

    void applyCompactLayout(bool compact);
    QWidget *buildSummaryField(QWidget *parent);
    QWidget *buildDescriptionField(QWidget *parent);
    void refresh();
    void focusSummaryIfActive();
    void scheduleSummaryFocus();
    void copyToClipboard(const QString &text, const QString &what);
    QCoro::Task<> revealOrShareAttachment(QString path);
    QWidget *fallbackContent(const SupportComposeResult &result);

    Arguments m_arguments;
    SupportEmailService &m_service;
    QString m_summary;
    QString m_description;
    SupportRequestType m_supportType = SupportRequestType::bugReport;
    bool m_includeLogs = true;
    bool m_isSending = false;

    QLineEdit *m_summaryInput = nullptr;
    QPlainTextEdit *m_descriptionInput = nullptr;
    MaterialButton *m_send = nullptr;
    CircularProgressIndicator *m_sendingIndicator = nullptr;
    QList<MaterialButtonBase *> m_typeButtons;
    MaterialSwitch *m_includeLogsSwitch = nullptr;
    QList<FormRow> m_formRows;
    QBoxLayout *m_outerLayout = nullptr;
    QBoxLayout *m_cardLayout = nullptr;
    bool m_compact = false;
};

} // namespace quillmere
