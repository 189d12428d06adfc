/*
 * Sets up an edit box of fixed width for whole percents; the percent sign is a label beside the
 * input, so it never becomes part of the edited text.
 */
#include "views/popover/zoom_percent_field.h"

#include "views/material/text_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace quillmere {

ZoomPercentField::ZoomPercentField(EditableText &text, QWidget *parent)
    : DenseOutlinedField(text, QMargins(kInset, kInset, kInset, kInset), parent)
    , m_suffix(new TextView(QStringLiteral("%"), TextRole::bodyLarge, this))
{
    setFixedWidth(kWidth);
    input()->setObjectName(QStringLiteral("pdf-zoom-field"));
    input()->setAccessibleName(QStringLiteral("Zoom Percent"));
    input()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    input()->setMaxLength(4);
    // Zero digits are acceptable too, so QLineEdit still emits returnPressed when the field has
    // been cleared.
    input()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), input()));
    m_suffix->setColorRole(&color::ColorScheme::onSurfaceVariant);
    row()->addWidget(m_suffix);
}

} // namespace quillmere
