#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace quillmere {

// The text of a field, owned by whoever shows the field. Several inputs can edit the same
// text (a field and its copy on the typing panel).
class EditableText : public QObject
{
    Q_OBJECT

public:
    explicit EditableText(QString text = {}, QObject *parent = nullptr);

    QString text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // Keeps `input` and this text the same, in both directions, for the input's life.
    void bind(QLineEdit *input);
    void unbind(QLineEdit *input);

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};

} // namespace quillmere
