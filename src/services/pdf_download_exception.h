#pragma once

#include "models/pdf_download_failure.h"

#include <QString>

#include <exception>
#include <string>

namespace quillmere {

// A refresh failure with the message for the snapshot and its kind.
class PdfDownloadException : public std::exception
{
public:
    PdfDownloadException(QString message, PdfDownloadFailure failure)
        : m_message(std::move(message))
        , m_failure(failure)
        , m_text(QStringLiteral("PdfDownloadException: %1").arg(m_message).toStdString())
    {}

    const QString &message() const { return m_message; }
    PdfDownloadFailure failure() const { return m_failure; }
    // "PdfDownloadException: " + message.
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    QString m_message;
    PdfDownloadFailure m_failure;
    std::string m_text;
};

// Fetching or validating the remote manifest failed: always a server failure.
class PdfManifestException : public PdfDownloadException
{
public:
    explicit PdfManifestException(QString message)
        : PdfDownloadException(std::move(message), PdfDownloadFailure::server)
    {}
};

} // namespace quillmere
