#pragma once
// A pseudo-terminal pair standing in for a serial device: the test holds the
// master end as the device, the program opens the slave end by its path.

#include <QByteArray>
#include <QString>

namespace testing {

class TestServices;

class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isValid() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }

    // Maps port number n to this pty in the store (section "Ports", key "Com<n>").
    void mapTo(TestServices& services, int port) const;

    // The device end: write bytes to the program, read what it sent.
    bool write(const QByteArray& bytes);
    // Writes what fits, waiting up to waitMs for room: the count written (0 when
    // no room came), or -1 when the device end fails. For writers that must stop.
    qsizetype writeSome(const char* data, qsizetype size, int waitMs);
    // Reads until at least minBytes have come or timeoutMs passed; runs no event loop.
    QByteArray read(int minBytes, int timeoutMs);
    // Everything that has arrived by now.
    QByteArray readAvailable();

    // What waits at the port end unread, through the test's own handle on it:
    // only once the program has closed the port. Reads until nothing more
    // comes for quietMs.
    QByteArray readPortSide(int quietMs);

    // The device goes away (as a hang-up or an unplugged adapter).
    void closeDevice();

private:
    int master_ = -1;
    int slaveKeepAlive_ = -1;  // keeps the pty alive while the program has it closed
    QString slavePath_;
};

}  // namespace testing
