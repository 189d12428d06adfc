#pragma once

#include "views/material/dense_outlined_field.h"

namespace quillmere {

class TextView;

// The zoom popover's percent field: digits only (at most four), aligned to the end, with a
// "%" suffix, in a dense outlined box with corners of 4. Edits `text`, which every copy of
// the field (the typing panel's too) shares.
class ZoomPercentField : public DenseOutlinedField
{
    Q_OBJECT

public:
    static constexpr int kWidth = 84;
    static constexpr int kInset = 8;

    ZoomPercentField(EditableText &text, QWidget *parent = nullptr);

private:
    TextView *m_suffix;
};

} // namespace quillmere
