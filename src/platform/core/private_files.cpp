/*
 * Creates folders for the user alone, narrows the permissions of existing entries and deletes
 * folder trees through POSIX calls. Except for makePrivatePath, which works by path, the functions
 * first open the entry without following a link in its last component, then check and act on that
 * descriptor, so what was checked is what is changed. Removal also keeps the parent open and names
 * each entry relative to an open folder.
 */
#include "platform/core/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::privatefiles {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

// Owns one descriptor and closes it once. A move leaves -1 behind, so the source closes nothing,
// and assignment is deleted so that an open descriptor cannot be overwritten. A failed open is
// held as -1.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {}
    Descriptor(Descriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor &operator=(Descriptor &&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString systemError(const QString &what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Only the write bits of group and others count: this user's folder with mode 0755 passes, 0775 or
// 0757 does not.
bool ownedAndClosedToOthers(const struct stat &status)
{
    return status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder named `name` in `parent`, opened only when it is a folder itself, not a link.
Descriptor openFolderAt(int parent, const char *name)
{
    return Descriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Empties the opened folder. A link is unlinked as a name; folders are entered only through
// `openFolderAt`, so nothing outside the folder is ever touched.
QString removeContents(int folder, const QString &shownPath)
{
    // The names are collected before anything is deleted, because readdir need not give a reliable
    // listing while entries vanish. The block also closes the listing before the recursion, which
    // leaves one open descriptor per level instead of two.
    std::vector<QByteArray> names;
    {
        // fdopendir takes over its descriptor and closedir closes it, so the listing gets a
        // duplicate and `folder` stays open for the unlinkat calls.
        const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (listing < 0)
            return systemError(QStringLiteral("could not list ") + shownPath, errno);
        DIR *directory = ::fdopendir(listing);
        if (!directory) {
            // Kept before close, which may set errno itself.
            const int error = errno;
            ::close(listing);
            return systemError(QStringLiteral("could not list ") + shownPath, error);
        }
        while (const dirent *entry = ::readdir(directory)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(directory);
    }
    for (const QByteArray &name : names) {
        const QString shownName = shownPath + QLatin1Char('/') + QFile::decodeName(name);
        // Removes files and links in one step. ENOENT means the entry has already gone, which is
        // the result wanted.
        if (::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT)
            continue;
        // For a folder Linux answers EISDIR and POSIX names EPERM, so both go on to the folder
        // branch. EPERM can also stand for a file that may not be deleted; opening it as a folder
        // then fails and is reported.
        if (errno != EISDIR && errno != EPERM)
            return systemError(QStringLiteral("could not remove ") + shownName, errno);
        const Descriptor child = openFolderAt(folder, name.constData());
        if (!child.isValid())
            return systemError(QStringLiteral("could not open ") + shownName, errno);
        // The first failure ends the whole removal; what was deleted before it stays deleted.
        const QString error = removeContents(child.get(), shownName);
        if (!error.isEmpty())
            return error;
        if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0)
            return systemError(QStringLiteral("could not remove ") + shownName, errno);
    }
    return {};
}

} // namespace

bool makePrivatePath(const QString &path)
{
    // With only /home/u present, /home/u/a/b recurses to a, creates it, then creates b. The climb
    // ends at the root, whose parent is itself.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // An existing folder, or a link to one, is accepted with the mode it has; only folders created
    // here get 0700.
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makePrivatePath(parent))
        return false;
    // EEXIST may mean that another process created the folder in between; the last check tells a
    // folder from a file of that name.
    if (::mkdir(QFile::encodeName(clean).constData(), kFolderMode) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(clean).isDir();
}

void restrictToOwner(const QString &path)
{
    // Non-blocking: a FIFO planted under a known name must not hold start-up.
    const Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat status
    {};
    if (!fd.isValid() || ::fstat(fd.get(), &status) != 0 || status.st_uid != ::geteuid())
        return;
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
        return;
    // 0755 becomes 0700 and 0644 becomes 0600. The 07777 mask drops the file type bits, which are
    // no part of a mode to set.
    if ((status.st_mode & kOthersBits) != 0)
        (void)::fchmod(fd.get(), status.st_mode & 07777 & ~kOthersBits);
}

// Answers for the moment of the call only, so removeOwnedFolder repeats the check on the
// descriptor it goes on to use.
bool isOwnedPrivateFolder(const QString &path)
{
    const Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {};
    return fd.isValid() && ::fstat(fd.get(), &status) == 0 && ownedAndClosedToOthers(status);
}

RemovalOutcome removeOwnedFolder(const QString &path, std::optional<QDateTime> modifiedBefore)
{
    // cleanPath drops a trailing slash, so /tmp/x/ still yields the name x; for the root no name
    // is left and nothing is removed.
    const QFileInfo info(QDir::cleanPath(path));
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty() || name == "." || name == "..")
        return {Removal::kept, {}};
    const Descriptor parent(
        ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isValid())
        return errno == ENOENT
                   ? RemovalOutcome{Removal::absent, {}}
                   : RemovalOutcome{Removal::failed,
                                    systemError(QStringLiteral("could not open ") + info.path(), errno)};
    const Descriptor folder = openFolderAt(parent.get(), name.constData());
    if (!folder.isValid()) {
        switch (errno) {
        case ENOENT:
            return {Removal::absent, {}};
        // The name belongs to a link or to something that is no folder; with O_DIRECTORY and
        // O_NOFOLLOW together, a link may give either error.
        case ELOOP:
        case ENOTDIR:
            return {Removal::kept, {}};
        default:
            return {Removal::failed, systemError(QStringLiteral("could not open ") + path, errno)};
        }
    }
    struct stat status
    {};
    if (::fstat(folder.get(), &status) != 0)
        return {Removal::failed, systemError(QStringLiteral("could not inspect ") + path, errno)};
    if (!ownedAndClosedToOthers(status))
        return {Removal::kept, {}};
    // The time is the folder's own, read before removeContents changes it by deleting entries.
    // Nanoseconds are cut to milliseconds, and a time equal to the limit keeps the folder.
    if (modifiedBefore &&
        QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec).addMSecs(status.st_mtim.tv_nsec / 1000000) >=
            *modifiedBefore)
        return {Removal::kept, {}};

    const QString error = removeContents(folder.get(), path);
    if (!error.isEmpty())
        return {Removal::failed, error};
    // Only an empty folder goes here: whatever took the name meanwhile is not emptied.
    if (::unlinkat(parent.get(), name.constData(), AT_REMOVEDIR) != 0)
        return errno == ENOENT
                   ? RemovalOutcome{Removal::absent, {}}
                   : RemovalOutcome{Removal::failed,
                                    systemError(QStringLiteral("could not remove ") + path, errno)};
    return {Removal::removed, {}};
}

} // namespace quillmere::privatefiles
