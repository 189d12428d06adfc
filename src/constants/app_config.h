#pragma once

// Addresses the application talks to. Development and tests point the download server
// elsewhere with QUILLMERE_DOWNLOAD_BASE_URL and the web resources with QUILLMERE_WEB_BASE_URL
// (plain http is accepted for loopback hosts only).
namespace quillmere::config {

inline constexpr const char *kDownloadBaseUrl = "https://downloads.quillmere.app";
inline constexpr const char *kDownloadBaseUrlEnvironmentVariable = "QUILLMERE_DOWNLOAD_BASE_URL";
inline constexpr const char *kSupportEmailAddress = "support@quillmere.app";

// The product's own site: where releases are downloaded (unless the feed names another page)
// and where earlier versions are listed ("/versions").
inline constexpr const char *kProductWebsiteUrl = "https://quillmere.app";
inline constexpr const char *kPreviousVersionsPath = "/versions";
// The About dialog's credit and copyright lines.
inline constexpr const char *kDeveloperCredit = "Developed by the Quillmere developers";
inline constexpr const char *kCopyrightLine = "Copyright \u00A9 2026 the Quillmere developers";

// The maker's six web resources, shown in the Resources hub. QUILLMERE_WEB_BASE_URL replaces
// their origin (a path in it goes before theirs); see webResourceAddress().
inline constexpr const char *kWebBaseUrlEnvironmentVariable = "QUILLMERE_WEB_BASE_URL";
inline constexpr const char *kTorvaneUrl = "https://www.thetorvane.com/community/";
inline constexpr const char *kTorvaneClassroomUrl = "https://www.thetorvane.com/community/classroom/";
inline constexpr const char *kVelloranUrl = "https://www.velloran.com/dashboard/";
inline constexpr const char *kKestrithCourseUrl = "https://www.velloran.com/courses/kestrith-course/";
inline constexpr const char *kMarrowbyConceptsUrl = "https://www.velloran.com/courses/marrowby-concepts/";
inline constexpr const char *kAiAssistantUrl = "https://assistant.velloran.com/help/";

} // namespace quillmere::config
