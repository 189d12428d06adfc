#pragma once

#include "platform/core/package_info.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace quillmere {

class ImageView;
class TextView;
class BrandBox;

// The first page: the application's icon, name and version, and its maker's two brands.
// The content is laid out 736 wide and scaled down as a whole, never up.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kContentWidth = 736;

    explicit HomePage(const QString &title, PackageInfoReader readPackageInfo, QWidget *parent = nullptr);

    QString versionText() const;
    // The factor the content is drawn at (1 when it fits).
    qreal contentScale() const { return m_scale; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadVersion(PackageInfoReader reader);
    void relayout();
    qreal contentHeight() const;

    ImageView *m_icon;
    TextView *m_title;
    TextView *m_version;
    BrandBox *m_velloran;
    BrandBox *m_torvane;
    qreal m_scale = 1.0;
};

} // namespace quillmere
