/*
 * Opens a pseudo-terminal pair, keeps both descriptors and hands out the slave's path, which is
 * stored under a port number for the program to open. The master end never blocks in read or
 * write; waiting is done in poll, with a limit. The slave descriptor held here also serves to read
 * what the program left unread.
 */
#include "support/Pty.h"

#include "support/TestServices.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testing {

Pty::Pty()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // On failure the members keep their -1, which is what isValid() tests.
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    // Raw on the slave side, so bytes pass both ways unchanged.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    slaveKeepAlive_ = slave;
    slavePath_ = QString::fromLocal8Bit(name);
}

Pty::~Pty()
{
    closeDevice();
    if (slaveKeepAlive_ >= 0)
        ::close(slaveKeepAlive_);
}

void Pty::mapTo(TestServices& services, int port) const
{
    services.store(QStringLiteral("Ports"), QStringLiteral("Com%1").arg(port), slavePath_);
}

bool Pty::write(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A count of 0 (no room within 100 ms) simply tries again, so this returns only when all
        // bytes are written or the device end fails.
        const qsizetype n = writeSome(data, left, 100);
        if (n < 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

qsizetype Pty::writeSome(const char* data, qsizetype size, int waitMs)
{
    for (;;) {
        const ssize_t n = ::write(master_, data, static_cast<size_t>(size));
        if (n > 0 || size == 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{master_, POLLOUT, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                return 0;
            continue;
        }
        return -1;
    }
}

QByteArray Pty::read(int minBytes, int timeoutMs)
{
    QByteArray got;
    int waited = 0;
    // With timeoutMs 0 one pass is still made; with minBytes 0 nothing is read.
    while (got.size() < minBytes && waited <= timeoutMs) {
        got += readAvailable();
        if (got.size() >= minBytes)
            break;
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, 10);
        waited += 10;
    }
    return got;
}

QByteArray Pty::readAvailable()
{
    QByteArray got;
    if (master_ < 0)
        return got;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    return got;
}

QByteArray Pty::readPortSide(int quietMs)
{
    QByteArray got;
    char buffer[65536];
    for (;;) {
        pollfd p{slaveKeepAlive_, POLLIN, 0};
        // The quiet time starts afresh after each chunk, so steady output keeps the loop going.
        if (::poll(&p, 1, quietMs) <= 0)
            break;
        const ssize_t n = ::read(slaveKeepAlive_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    return got;
}

void Pty::closeDevice()
{
    if (master_ >= 0)
        ::close(master_);
    // The -1 keeps the destructor from closing the descriptor a second time, and makes
    // readAvailable() return empty.
    master_ = -1;
}

}  // namespace testing
