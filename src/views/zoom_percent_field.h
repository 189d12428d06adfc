#pragma once

#include <QWidget>

class QLineEdit;

namespace quillmere {

class EditableText;
class TextView;

// The zoom popover's percent field: digits only (at most four), aligned to the end, with a
// "%" suffix, in a dense outlined box with corners of 4. Edits `text`, which every copy of
// the field (the typing panel's too) shares.
class ZoomPercentField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 84;
    static constexpr int kInset = 8;
    static constexpr qreal kRadius = 4;

    ZoomPercentField(EditableText &text, QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();

    QLineEdit *m_input;
    TextView *m_suffix;
};

} // namespace quillmere
