#include "platform/LineTermios.h"

#include <cerrno>
#include <termios.h>

namespace platform {

namespace {

struct Bits {
    tcflag_t controlMask = 0;
    tcflag_t control = 0;
    tcflag_t inputMask = 0;
    tcflag_t input = 0;

    Bits& operator|=(const Bits& other)
    {
        controlMask |= other.controlMask;
        control |= other.control;
        inputMask |= other.inputMask;
        input |= other.input;
        return *this;
    }
};

tcflag_t characterSize(int dataBits)
{
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

tcflag_t parityBits(char parity)
{
    switch (parity) {
    case 'e':
        return PARENB;
    case 'o':
        return PARENB | PARODD;
    case 'm':
        return PARENB | PARODD | CMSPAR;
    case 's':
        return PARENB | CMSPAR;
    default:
        return 0;
    }
}

Bits lineBits(const LineSettings& line)
{
    Bits bits;
    bits.controlMask = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    bits.control = characterSize(line.dataBits) | parityBits(line.parity);
    // With 5 data bits the two-stop setting gives 1.5 stop bits.
    if (line.stopBits != StopBits::One)
        bits.control |= CSTOPB;
    return bits;
}

Bits flowBits(qint32 handshaking)
{
    Bits bits;
    bits.controlMask = CRTSCTS;
    bits.inputMask = IXON | IXOFF | IXANY;
    if (handshaking == 2 || handshaking == 3)
        bits.control = CRTSCTS;
    if (handshaking == 1 || handshaking == 3)
        bits.input = IXON | IXOFF | IXANY;
    return bits;
}

int changeBits(int fd, const Bits& bits)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return errno;
    termios wanted = tio;
    wanted.c_cflag = (tio.c_cflag & ~bits.controlMask) | (bits.control & bits.controlMask);
    wanted.c_iflag = (tio.c_iflag & ~bits.inputMask) | (bits.input & bits.inputMask);
    if (wanted.c_cflag == tio.c_cflag && wanted.c_iflag == tio.c_iflag)
        return 0;
    if (::tcsetattr(fd, TCSANOW, &wanted) != 0)
        return errno;
    return 0;
}

}  // namespace

int applyLineBits(int fd, const LineSettings& line) { return changeBits(fd, lineBits(line)); }

int applyFlowBits(int fd, qint32 handshaking) { return changeBits(fd, flowBits(handshaking)); }

int repairAfterOpen(int fd, const LineSettings& line, qint32 handshaking)
{
    Bits bits;
    bits.controlMask = CMSPAR;
    bits.control = parityBits(line.parity) & CMSPAR;
    bits |= flowBits(handshaking);
    return changeBits(fd, bits);
}

int lineError(int fd)
{
    termios tio{};
    return ::tcgetattr(fd, &tio) == 0 ? 0 : errno;
}

}  // namespace platform
