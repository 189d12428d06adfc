#pragma once

// Addresses the application talks to. Development and tests point the download server
// elsewhere with QUILLMERE_DOWNLOAD_BASE_URL (plain http is accepted for loopback hosts only).
namespace quillmere::config {

inline constexpr const char *kDownloadBaseUrl = "https://downloads.quillmere.app";
inline constexpr const char *kDownloadBaseUrlEnvironmentVariable = "QUILLMERE_DOWNLOAD_BASE_URL";
inline constexpr const char *kSupportEmailAddress = "support@quillmere.app";

} // namespace quillmere::config
