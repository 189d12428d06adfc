#pragma once

#include <QApplication>

namespace quillmere {

// The application object. An exception that escapes an event handler is caught here and
// reported (`reportError`, which the application log records) instead of unwinding through
// the event loop and ending the process.
class QuillmereApplication : public QApplication
{
    Q_OBJECT

public:
    QuillmereApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace quillmere
