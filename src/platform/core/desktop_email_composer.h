#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

namespace quillmere {

// The desktop's e-mail composer on Linux, through xdg-utils. Every text travels as one
// argument of its own: nothing is handed to a shell.

// A launcher still running after this long has started the mail program in the foreground
// (Thunderbird's "-compose" does so when it was not running yet): the composer is open.
inline constexpr std::chrono::milliseconds kDesktopComposerGrace{5000};

// The desktop entry of the default mail program ("thunderbird.desktop"); empty when there is
// none or xdg-mime is missing.
QCoro::Task<QString> defaultMailHandler();

// Only a desktop with xdg-email on the PATH and a default mail program can open a message with
// files attached.
QCoro::Task<bool> desktopComposerCanAttachFiles();

// RFC 6068: the recipient as path, then "subject" and "body", every byte outside the unreserved
// set percent-encoded as UTF-8 and the body's line breaks as CRLF.
QUrl mailtoAddress(const QString &recipient, const QString &subject, const QString &body);

// "--attach" and a file for each attachment, then the mailto address of the message (NULs left
// out of its texts).
QStringList desktopComposerArguments(const QString &recipient, const QString &subject, const QString &body,
                                     const QStringList &attachments);

// Opens a new message in the composer. Throws when xdg-email cannot be started or reports a
// failure, and for an attachment it could not pass unchanged.
QCoro::Task<> openDesktopComposer(QString recipient, QString subject, QString body, QStringList attachments,
                                  std::chrono::milliseconds grace = kDesktopComposerGrace);

} // namespace quillmere
