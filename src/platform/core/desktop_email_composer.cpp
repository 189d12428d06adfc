#include "platform/core/desktop_email_composer.h"

#include "platform/core/process_runner.h"

#include <QStandardPaths>

#include <optional>
#include <stdexcept>

namespace quillmere {

namespace {

const QString kComposer = QStringLiteral("xdg-email");

} // namespace

QCoro::Task<QString> defaultMailHandler()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        co_return QString();
    // Built before the await: GCC 12 mishandles string literals inside co_await expressions.
    const QString program = QStringLiteral("xdg-mime");
    const QStringList arguments{QStringLiteral("query"), QStringLiteral("default"),
                                QStringLiteral("x-scheme-handler/mailto")};
    const ProcessOutput output = co_await runProcessForOutput(program, arguments);
    if (output.exitStatus != 0)
        co_return QString();
    co_return QString::fromLocal8Bit(output.standardOutput).trimmed();
}

QCoro::Task<bool> desktopComposerCanAttachFiles()
{
    if (QStandardPaths::findExecutable(kComposer).isEmpty())
        co_return false;
    co_return !(co_await defaultMailHandler()).isEmpty();
}

QStringList desktopComposerArguments(const QString &recipient, const QString &subject, const QString &body,
                                     const QStringList &attachments)
{
    // A program's argument ends at its first NUL: the rest of a text would be lost without a
    // word, so NULs are left out.
    const auto withoutNul = [](QString text) { return text.remove(QChar(u'\0')); };
    QStringList arguments;
    for (const QString &file : attachments)
        arguments << QStringLiteral("--attach") << file;
    arguments << QStringLiteral("--subject") << withoutNul(subject) << QStringLiteral("--body")
              << withoutNul(body) << recipient;
    return arguments;
}

QCoro::Task<> openDesktopComposer(QString recipient, QString subject, QString body, QStringList attachments,
                                  std::chrono::milliseconds grace)
{
    const std::optional<int> status = co_await runProcessWithGrace(
        kComposer, desktopComposerArguments(recipient, subject, body, attachments), grace);
    if (status && *status != 0)
        throw std::runtime_error(
            QStringLiteral("%1 exited with status %2").arg(kComposer).arg(*status).toStdString());
}

} // namespace quillmere
