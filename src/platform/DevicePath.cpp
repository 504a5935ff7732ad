/*
 * Finds the device path for a port number and gives it a name that survives as text. A path that
 * decodes and encodes back unchanged is used directly. Any other gets a symbolic link, which the
 * destructor removes.
 */
#include "platform/DevicePath.h"

#include "platform/SerialError.h"
#include "platform/Services.h"
#include "platform/ShortText.h"
#include "platform/SystemReason.h"
#include "platform/UserSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QByteArray devicePathBytes(qint16 port)
{
    const QByteArray fallback = QByteArrayLiteral("/dev/ttyS") + QByteArray::number(port - 1);
    const Services& in = services();
    if (in.settings == nullptr)
        return fallback;
    return in.settings->getBytes(in.application, QStringLiteral("Ports"), QStringLiteral("Com%1").arg(port))
        .value_or(fallback);
}

SerialPortName::SerialPortName(const QByteArray& devicePath) : text_(QFile::decodeName(devicePath))
{
    // Bytes that are not valid in the file name encoding do not come back the same from this round
    // trip.
    if (QFile::encodeName(text_) == devicePath)
        return;

    // Where the serial port would look for it: a bare name lies in /dev.
    QByteArray target = devicePath;
    // A relative link target is resolved from the link's own folder, not the current one, so the
    // target is made absolute first.
    if (target.startsWith("./") || target.startsWith("../"))
        target = QFile::encodeName(QDir::currentPath()) + '/' + target;
    else if (!target.startsWith('/'))
        target = "/dev/" + target;

    const auto refuse = [&](int error) {
        return SerialError(
            QStringLiteral("Cannot reach %1 through a link: %2").arg(shortened(text_), systemReason(error)));
    };
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                               .filePath(services().application + QStringLiteral("-ports"));
    // A folder left by an earlier run is accepted through EEXIST.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        throw refuse(errno);
    // The hex digest has no slash or non-ASCII byte, and the same target yields the same name.
    const QString link =
        QDir(folder).filePath(QString::fromLatin1(QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex()));
    // A link made aside and renamed into place replaces an old one in one step.
    const QByteArray fresh =
        QFile::encodeName(link) + ".new" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    if (::symlink(target.constData(), fresh.constData()) != 0)
        throw refuse(errno);
    if (::rename(fresh.constData(), QFile::encodeName(link).constData()) != 0) {
        // unlink may overwrite errno, so the reason is saved first.
        const int error = errno;
        ::unlink(fresh.constData());
        throw refuse(error);
    }
    // Set only once the link is in place: a constructor that throws runs no destructor, so the
    // failure path above removes its own leftover.
    text_ = link;
    link_ = QFile::encodeName(link);
}

SerialPortName::~SerialPortName()
{
    if (!link_.isEmpty())
        ::unlink(link_.constData());
}

}  // namespace platform
