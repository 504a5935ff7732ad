#pragma once
// Decodes code page 936 (GBK) text as it arrives in reads of any size: the
// text is exactly what ICU's GBK converter gives for the same bytes, invalid
// sequences included, at the cost of a table look-up per character.
//
// A lead byte (0x81 to 0xFE) at the end of a read waits for the next read, so
// a character split across two reads comes out whole with the second.

#include "platform/DecodedText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

class GbkDecoder {
public:
    // The text of the bytes, after any lead byte held from the previous call.
    QString decode(QByteArrayView bytes);
    // The same text in runs (DecodedText): its ASCII runs are `bytes` itself.
    DecodedText decodeText(const QByteArray& bytes);
    // Forgets a held lead byte.
    void reset() { heldLead_ = 0; }
    bool holdsLeadByte() const { return heldLead_ != 0; }

private:
    unsigned char heldLead_ = 0;  // 0: none (never a lead byte)
};

}  // namespace platform
