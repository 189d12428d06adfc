#pragma once

#include <QWidget>

class QHBoxLayout;
class QLineEdit;

namespace quillmere {

class EditableText;

// A small numeric input in a dense outlined box with corners of 4: the outline is 1 wide in
// the outline colour, 2 wide in the primary colour while the input has the focus. Edits
// `text`, which every copy of the field (a typing panel's too) shares. Subclasses add what
// sits beside the input to `row()`.
class DenseOutlinedField : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kRadius = 4;

    // Insets between the outline and the input.
    DenseOutlinedField(EditableText &text, QMargins insets, QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }

protected:
    QHBoxLayout *row() const { return m_row; }
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();

    QLineEdit *m_input;
    QHBoxLayout *m_row;
};

} // namespace quillmere
