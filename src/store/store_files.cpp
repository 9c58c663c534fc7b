#include "store/store_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "store/record_file.h"

namespace mantivo {

bool is_store_own_file(const QString& name) {
    return name.startsWith(kStoreFilePrefix);
}

QByteArray files_digest(const QString& data_folder, const QStringList& names) {
    // Each file's length and two differently seeded 64-bit hashes of its
    // bytes. Qt's byte hash runs at memory speed, some twenty times as fast
    // as a cryptographic digest (which guards against forgery, not needed to
    // see a change), and the file is read in pieces through one buffer, so
    // no copy of it is ever allocated. The system's calls read it: a window
    // takes this digest as it opens and again as it is activated, and Qt's
    // file object costs more than the reading of a small file itself.
    constexpr size_t kFirstSeed = 0x6d616e7469766f31;
    constexpr size_t kSecondSeed = 0x9e3779b97f4a7c15;
    std::array<char, 64 * 1024> piece;
    QByteArray digest;
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(data_folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            digest += '\0';
            continue;
        }
        qint64 length = 0;
        size_t first = kFirstSeed;
        size_t second = kSecondSeed;
        ssize_t got = 0;
        while ((got = ::read(fd, piece.data(), piece.size())) != 0) {
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            const QByteArrayView bytes(piece.data(), got);
            first = qHash(bytes, first);
            second = qHash(bytes, second);
            length += got;
        }
        ::close(fd);
        // A file that could not be read to its end counts as changed
        // against anything read whole.
        digest += got < 0 ? '\2' : '\1';
        digest += QByteArray::number(length) + ':' + QByteArray::number(quint64(first), 16) + ':' +
                  QByteArray::number(quint64(second), 16);
    }
    return digest;
}

Result<std::optional<QByteArray>> read_side_file(const DataDir& dir, const QString& name,
                                                 qint64 most_bytes) {
    const Result<QString> named = dir.data_file(name);
    if (!named) {
        return named.failure();
    }
    const QString& path = *named;
    if (!QFileInfo::exists(path)) {
        return std::optional<QByteArray>();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > most_bytes) {
        return fail(
            QStringLiteral("Could not read %1: %2")
                .arg(path, file.isOpen() ? QStringLiteral("it is too large") : file.errorString()));
    }
    return std::optional<QByteArray>(file.readAll());
}

namespace durable {
namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // close() reports a delayed write error on some file systems.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The failure of what was done to path, with the system's error (errno).
Failure failure(const QString& what, const QString& path) {
    const int error_number = errno;
    return fail(QStringLiteral("Could not %1 %2: %3").arg(what, path, reason(error_number)));
}

bool write_all(int fd, const QByteArray& bytes, qint64 offset) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done),
                                   off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

QString reason(int error_number) {
    switch (error_number) {
        case EFBIG:
            return QStringLiteral("the file size limit was reached");
        case ENOSPC:
            return QStringLiteral("the disk is full");
#ifdef EDQUOT
        case EDQUOT:
            return QStringLiteral("the disk quota is used up");
#endif
        case EROFS:
            return QStringLiteral("the folder is on a read-only file system");
        default:
            return QString::fromLocal8Bit(std::strerror(error_number));
    }
}

Result<void> sync_descriptor(int fd, const QString& path) {
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR) {
            return failure(QStringLiteral("save"), path);
        }
    }
    return success();
}

Result<void> sync_folder(const QString& folder) {
    Descriptor fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        return failure(QStringLiteral("open the folder"), folder);
    }
    while (::fsync(fd.get()) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // Some file systems cannot sync a folder at all; their renames are
        // as safe as they get.
        if (errno == EINVAL || errno == EROFS) {
            return success();
        }
        return failure(QStringLiteral("save the folder"), folder);
    }
    return success();
}

Result<void> write_in_place(const QString& path, qint64 offset, const QByteArray& bytes,
                            qint64 new_size, bool sync) {
    Descriptor fd(::open(native(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        return failure(QStringLiteral("open"), path);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return failure(QStringLiteral("read"), path);
    }
    // Growing the file first makes the gap zeros whatever the file system
    // does. Nothing to write (a put-back of bytes that lay past the old end)
    // grows nothing.
    if (!bytes.isEmpty() && info.st_size < offset && ::ftruncate(fd.get(), off_t(offset)) != 0) {
        return failure(QStringLiteral("write"), path);
    }
    if (!write_all(fd.get(), bytes, offset)) {
        return failure(QStringLiteral("write"), path);
    }
    if (new_size >= 0 && ::ftruncate(fd.get(), off_t(new_size)) != 0) {
        return failure(QStringLiteral("write"), path);
    }
    if (sync) {
        if (Result<void> synced = sync_descriptor(fd.get(), path); !synced) {
            return synced;
        }
    }
    if (!fd.close()) {
        return failure(QStringLiteral("write"), path);
    }
    return success();
}

Result<void> sync_files(const QStringList& paths) {
    for (const QString& path : paths) {
        Descriptor fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) {
            return failure(QStringLiteral("save"), path);
        }
        if (Result<void> synced = sync_descriptor(fd.get(), path); !synced) {
            return synced;
        }
    }
    return success();
}

Result<void> replace_file(const QString& path, const QByteArray& bytes, bool sync) {
    const QFileInfo info(path);
    const QString temp = info.path() + QLatin1Char('/') + kTempFilePrefix + info.fileName();
    Descriptor fd(::open(native(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        return failure(QStringLiteral("write"), path);
    }
    const auto give_up = [&](const QString& what, const QString& name) {
        const int saved = errno;
        ::unlink(native(temp).constData());
        errno = saved;
        return failure(what, name);
    };
    if (!write_all(fd.get(), bytes, 0)) {
        return give_up(QStringLiteral("write"), path);
    }
    // The sync's own text names the temporary file: the failure names the
    // file being replaced.
    if (sync && !sync_descriptor(fd.get(), temp)) {
        return give_up(QStringLiteral("write"), path);
    }
    if (!fd.close()) {
        return give_up(QStringLiteral("write"), path);
    }
    if (::rename(native(temp).constData(), native(path).constData()) != 0) {
        return give_up(QStringLiteral("replace"), path);
    }
    return success();
}

Result<void> remove_file(const QString& path) {
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT) {
        return failure(QStringLiteral("remove"), path);
    }
    return success();
}

}  // namespace durable

}  // namespace mantivo
