#pragma once

#include <QString>

// Every key the application writes to the preference store, with its type in the comment.
// A key is only ever written with that type.
namespace quillmere::prefkeys {

inline const QString darkMode = QStringLiteral("settings.darkMode");                      // bool
inline const QString pdfDefaultTab = QStringLiteral("settings.pdfNavigation.defaultTab"); // text
inline const QString pdfDefaultPageDistribution =
    QStringLiteral("settings.pdfNavigation.defaultPageDistribution"); // text
inline const QString pdfPageNumberOverlayVisible =
    QStringLiteral("settings.pdfNavigation.pageNumberOverlayVisible");                         // bool
inline const QString pdfReopenWhereLeftOff =
    QStringLiteral("settings.pdfNavigation.reopenWhereLeftOff");                               // bool
inline const QString pdfDarkPagesInDarkMode =
    QStringLiteral("settings.pdfNavigation.darkPagesInDarkMode"); // bool
inline const QString playVideosInFullScreen =
    QStringLiteral("settings.webResources.playVideosInFullScreen");                                    // bool
inline const QString showOpenLogsFolder = QStringLiteral("settings.resourcesMenu.showOpenLogsFolder"); // bool
inline const QString keyboardShortcuts = QStringLiteral("settings.keyboardShortcuts");                 // text
inline const QString keyboardShortcutsNotified =
    QStringLiteral("settings.keyboardShortcuts.notified");                                 // text list
inline const QString windowStateX = QStringLiteral("window_state_x");                      // number
inline const QString windowStateY = QStringLiteral("window_state_y");                      // number
inline const QString windowStateWidth = QStringLiteral("window_state_width");              // number
inline const QString windowStateHeight = QStringLiteral("window_state_height");            // number
inline const QString windowStateIsMaximized = QStringLiteral("window_state_is_maximized"); // bool
inline const QString handbookManifest = QStringLiteral("pdf_download_service.the_vantorel_manifest");  // text
inline const QString userManualManifest = QStringLiteral("pdf_download_service.user_manual_manifest"); // text
inline const QString handbookReadingPlace = QStringLiteral("pdf_reading_place.handbook");     // text
inline const QString userManualReadingPlace = QStringLiteral("pdf_reading_place.user_manual"); // text
// Bookmarked page numbers of each document.
inline const QString handbookBookmarks = QStringLiteral("pdf_bookmarks.the_vantorel");        // text list
inline const QString userManualBookmarks = QStringLiteral("pdf_bookmarks.user_manual");       // text list
inline const QString skippedRelease = QStringLiteral("update_check_service.skipped_release"); // text

} // namespace quillmere::prefkeys
