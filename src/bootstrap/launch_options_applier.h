#pragma once

#include "models/pdf_document_type.h"
#include "navigation/launch_options.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace quillmere {

class AppShell;

// Carries out what the command line asked for, at start or when a later start hands its
// arguments over: goes to the place, and to the document's page once its viewer is ready (a
// document still downloading gets there when it opens).
class LaunchOptionsApplier : public QObject
{
    Q_OBJECT

public:
    explicit LaunchOptionsApplier(QObject *parent = nullptr);

    void apply(AppShell &shell, const LaunchOptions &options);

private:
    void goToPageWhenReady(PdfDocumentType type, int page);

    QMetaObject::Connection m_pendingPage;
};

} // namespace quillmere
