#include "platform/core/desktop_email_composer.h"

#include "platform/core/process_runner.h"

#include <QStandardPaths>
#include <QUrl>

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

QUrl mailtoAddress(const QString &recipient, const QString &subject, const QString &body)
{
    QString crlfBody = body;
    crlfBody.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlfBody.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    crlfBody.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Only the unreserved characters stay as they are: "&", "=", "#", "%", "+", blanks and line
    // breaks can then never end a field or change the address.
    const QByteArray encoded = "mailto:" + recipient.toUtf8().toPercentEncoding("@") +
                               "?subject=" + subject.toUtf8().toPercentEncoding() +
                               "&body=" + crlfBody.toUtf8().toPercentEncoding();
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QStringList desktopComposerArguments(const QString &recipient, const QString &subject, const QString &body,
                                     const QStringList &attachments)
{
    // The mail program would take a NUL for the end of the text: they are left out.
    const auto withoutNul = [](QString text) { return text.remove(QChar(u'\0')); };
    QStringList arguments;
    for (const QString &file : attachments)
        arguments << QStringLiteral("--attach") << file;
    // xdg-email is a /bin/sh script; where that is dash, its echo reads backslash escapes, and
    // "\c" in "--subject" or "--body" text cuts it off there. A ready mailto address goes
    // through unchanged: percent-encoded, it holds no backslash.
    arguments << QString::fromLatin1(
        mailtoAddress(recipient, withoutNul(subject), withoutNul(body)).toEncoded());
    return arguments;
}

QCoro::Task<> openDesktopComposer(QString recipient, QString subject, QString body, QStringList attachments,
                                  std::chrono::milliseconds grace)
{
    // An attachment's path goes through the script's echo as it is; the mailto address serves
    // better than a path mangled there.
    for (const QString &file : attachments) {
        if (file.contains(QLatin1Char('\\')))
            throw std::runtime_error(
                QStringLiteral("%1 cannot attach a file whose path holds a backslash: %2")
                    .arg(kComposer, file)
                    .toStdString());
    }
    const std::optional<int> status = co_await runProcessWithGrace(
        kComposer, desktopComposerArguments(recipient, subject, body, attachments), grace);
    if (status && *status != 0)
        throw std::runtime_error(
            QStringLiteral("%1 exited with status %2").arg(kComposer).arg(*status).toStdString());
}

} // namespace quillmere
