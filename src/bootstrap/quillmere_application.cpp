/*
 * Passes events on to Qt and turns an exception that escapes their handling into an error report
 * naming the event type and the receiver's class, after which the event loop can go on.
 */
#include "bootstrap/quillmere_application.h"

#include "foundation/error_report.h"

#include <QEvent>
#include <QMetaEnum>

#include <exception>

namespace quillmere {

QuillmereApplication::QuillmereApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool QuillmereApplication::notify(QObject *receiver, QEvent *event)
{
    // Taken before delivery: the handler may delete the receiver. Class names are static data.
    const QEvent::Type type = event->type();
    const char *receiverClass = receiver ? receiver->metaObject()->className() : "nothing";
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const char *typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        // `valueToKey` answers null for a type the enum does not name, such as a registered custom
        // event, so the number is reported instead.
        const QString eventName = typeName ? QString::fromLatin1(typeName) : QString::number(type);
        reportException(
            std::current_exception(),
            QStringLiteral("while handling %1 for %2").arg(eventName, QString::fromLatin1(receiverClass)));
        return false;
    }
}

} // namespace quillmere
