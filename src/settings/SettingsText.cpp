#include "settings/SettingsText.h"

namespace settings {

namespace {
// The count characters starting at the 1-based position, or an empty text when
// the position lies before the text's start.
QString charactersAt(const QString& text, qsizetype position, qsizetype count)
{
    if (position < 1)
        return {};
    return text.mid(position - 1, count);
}

int indexIn(const QStringList& entries, const QString& field) { return static_cast<int>(entries.indexOf(field)); }
}  // namespace

const QStringList& speedEntries()
{
    static const QStringList entries = {
        QStringLiteral("110"),   QStringLiteral("300"),    QStringLiteral("600"),    QStringLiteral("1200"),
        QStringLiteral("2400"),  QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("14400"),
        QStringLiteral("19200"), QStringLiteral("28800"),  QStringLiteral("38400"),  QStringLiteral("56000"),
        QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("128000"), QStringLiteral("256000")};
    return entries;
}

const QStringList& dataBitsEntries()
{
    static const QStringList entries = {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                        QStringLiteral("7"), QStringLiteral("8")};
    return entries;
}

const QStringList& parityEntries()
{
    static const QStringList entries = {QStringLiteral("Even"), QStringLiteral("Odd"), QStringLiteral("None"),
                                        QStringLiteral("Mark"), QStringLiteral("Space")};
    return entries;
}

const QStringList& stopBitsEntries()
{
    static const QStringList entries = {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};
    return entries;
}

ListSelection selectionFor(const QString& settingsText)
{
    static const QStringList parityLetters = {QStringLiteral("e"), QStringLiteral("o"), QStringLiteral("n"),
                                              QStringLiteral("m"), QStringLiteral("s")};
    const qsizetype length = settingsText.size();
    const qsizetype k = settingsText.contains(QLatin1Char('.')) ? 2 : 0;
    const qsizetype speedLength = length - 6 - k;

    ListSelection selection;
    if (speedLength >= 0)
        selection.speed = indexIn(speedEntries(), settingsText.left(speedLength));
    selection.parity = indexIn(parityLetters, charactersAt(settingsText, length - 4 - k, 1));
    selection.dataBits = indexIn(dataBitsEntries(), charactersAt(settingsText, length - 2 - k, 1));
    selection.stopBits = indexIn(stopBitsEntries(), settingsText.right(k + 1));
    return selection;
}

QString composeSettingsText(const QString& speed, const QString& parityName, const QString& dataBits,
                            const QString& stopBits)
{
    const QLatin1Char comma(',');
    return speed.trimmed() + comma + parityName.left(1) + comma + dataBits.trimmed() + comma + stopBits.trimmed();
}

}  // namespace settings
