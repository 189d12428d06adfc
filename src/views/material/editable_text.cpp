#include "views/material/editable_text.h"

#include <QLineEdit>
#include <QPointer>

namespace quillmere {

EditableText::EditableText(QString text, QObject *parent)
    : QObject(parent)
    , m_text(std::move(text))
{}

void EditableText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}

void EditableText::bind(QLineEdit *input)
{
    input->setText(m_text);
    connect(input, &QLineEdit::textChanged, this, &EditableText::setText);
    connect(this, &EditableText::textChanged, input, [input](const QString &text) {
        // Only a different text is written back, so the caret stays where the user typed.
        if (input->text() != text)
            input->setText(text);
    });
}

void EditableText::unbind(QLineEdit *input)
{
    disconnect(input, nullptr, this, nullptr);
    disconnect(this, nullptr, input, nullptr);
}

} // namespace quillmere
