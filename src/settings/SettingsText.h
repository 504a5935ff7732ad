#pragma once
// The settings text as the dialog reads and writes it: four comma-separated
// fields, speed, parity letter, data bits and stop bits ("2400,e,7,1"), and
// the entries of the dialog's lists for them.

#include <QString>
#include <QStringList>

namespace settings {

// The lists' entries, in the order the dialog adds them.
const QStringList& speedEntries();
const QStringList& dataBitsEntries();
const QStringList& parityEntries();  // Even, Odd, None, Mark, Space
const QStringList& stopBitsEntries();

// The index of each field's entry in its list, -1 where the field matches
// none. The fields are counted from the end of the text and the commas are
// not checked: a stop bits field of "1.5" is two characters longer, which a
// "." anywhere in the text announces. Only the lower-case parity letters
// e, o, n, m and s count.
struct ListSelection {
    int speed = -1;
    int parity = -1;
    int dataBits = -1;
    int stopBits = -1;
};
ListSelection selectionFor(const QString& settingsText);

// The text the dialog applies: the speed, the first character of the parity's
// name (its upper-case initial; empty when no parity is picked), the data bits
// and the stop bits, blanks around the list texts removed.
QString composeSettingsText(const QString& speed, const QString& parityName, const QString& dataBits,
                            const QString& stopBits);

}  // namespace settings
