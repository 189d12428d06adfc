#pragma once

#include "platform/core/package_info.h"
#include "platform/ui/external_url_launcher.h"
#include "views/dialogs/app_licenses.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractButton;
class QStackedWidget;

namespace quillmere {

class AboutLibrariesTab;
class AboutTabStrip;
class FocusRequest;
class IconButton;
class MaterialButton;
class ScopedUpdateAvailableInsert;
class TextView;

// The terms of use and the application's licence, in that order.
using LegalTexts = std::pair<QString, QString>;

// What the About dialog reads from outside; anything left empty takes the application's own.
struct AboutAppDependencies
{
    PackageInfoReader packageInfo;
    std::function<QCoro::Task<LegalTexts>()> loadLegalTexts;
    LicenseLoader loadLicenses;
    ExternalUrlLauncher launcher;
};

// "Version 1.0.0 (build 1)", or "Version 1.0.0" without a build number.
QString aboutVersionText(const PackageInfo &package);
// The terms of use and LICENSE from the assets.
QCoro::Task<LegalTexts> loadAppLegalTexts();

// The About dialog's content: who the application is (icon, name, version, credit and
// copyright), the page of earlier versions, the update insert, and the "License" and
// "Libraries" tabs. While it shows, the libraries search chord focuses the search field.
class AboutAppDialog : public QWidget
{
    Q_OBJECT

public:
    enum class Tab { license, libraries };

    // A window narrower or lower than this shows the dialog over the whole window, with the
    // compact header.
    static constexpr int kCompactBelow = 600;

    explicit AboutAppDialog(AboutAppDependencies dependencies = {}, QWidget *parent = nullptr);
    ~AboutAppDialog() override;

    Tab currentTab() const;
    void selectTab(Tab tab);
    // Switches to "Libraries" and focuses its search field (a library's page closes first).
    void focusLibrariesSearch();

    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);

    QString versionText() const;
    AboutLibrariesTab *librariesTab() const { return m_libraries; }
    QWidget *licenseTab() const { return m_licenseTab; }
    ScopedUpdateAvailableInsert *updateInsert() const { return m_insert; }
    // The "Previous Versions" button of the current header form.
    QAbstractButton *previousVersionsButton() const;
    QAbstractButton *closeButton() const;

Q_SIGNALS:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadVersion();
    QCoro::Task<> loadLegalTexts();
    QCoro::Task<> openPreviousVersions();
    void placeInsert();

    AboutAppDependencies m_dependencies;
    FocusRequest *m_searchFocus;
    bool m_compact = false;
    QWidget *m_header;
    QWidget *m_textColumn;
    TextView *m_version;
    ScopedUpdateAvailableInsert *m_insert;
    IconButton *m_close;
    IconButton *m_previousIcon;
    MaterialButton *m_previousText;
    AboutTabStrip *m_tabs;
    QStackedWidget *m_tabPages;
    QWidget *m_licenseTab;
    AboutLibrariesTab *m_libraries;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Opens the About dialog over `context`'s window (760 x 680, or the whole window below 600
// either way) and finishes when it closes. A second call while one is open does nothing.
QCoro::Task<> showAboutAppDialog(QWidget *context, AboutAppDependencies dependencies = {});
bool isAboutAppDialogOpen();

} // namespace quillmere
