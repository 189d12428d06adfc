#pragma once

#include <QDateTime>
#include <QFileDevice>
#include <QString>

#include <optional>

// The application's own folders and files hold addresses, paths and documents: they are for the
// user alone (folders 0700, files 0600), whatever the umask. Folders in a shared place (the
// temporary folder) are removed only when they are this user's, never through a link.
namespace quillmere::privatefiles {

inline constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates `path` and whatever parents are missing, each new folder 0700. False when it is not
// a folder afterwards.
bool makePrivatePath(const QString &path);

// Takes the group's and others' permissions away from the folder or regular file at `path`
// when it is this user's. A link there, anything else or another owner's file is left as it is.
void restrictToOwner(const QString &path);

// Whether `path` itself (not a link) is a folder of this user that nobody else may write to.
bool isOwnedPrivateFolder(const QString &path);

enum class Removal {
    removed,
    absent,
    // A link, not a folder, another user's, writable by others, or modified too recently.
    kept,
    failed,
};

struct RemovalOutcome
{
    Removal result = Removal::failed;
    // Why it failed; empty otherwise.
    QString error;
};

// Removes the folder at `path` with all it holds when `isOwnedPrivateFolder` says so and, when
// `modifiedBefore` is given, it was last modified before then. Checks and removal go through
// the opened folder, so swapping it or anything in it for a link never sends the removal
// elsewhere: a link met at any depth is removed itself, never followed.
RemovalOutcome removeOwnedFolder(const QString &path, std::optional<QDateTime> modifiedBefore = std::nullopt);

} // namespace quillmere::privatefiles
