#ifndef ITRANSLATIONFILE_H
#define ITRANSLATIONFILE_H

#include <QByteArray>
#include <QString>

class QTranslator;

// Translation files (.qm) checked before Qt reads them: QTranslator takes a damaged file's
// lengths and offsets on trust when it looks a text up, and a file that loads can still crash
// the program at its first translated text.
class ITranslationFile
{
public:
    // Far above any translation of the program or of Qt's own texts.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // Whether every length, offset and table a lookup can follow stays inside the file, or
    // within the zeros that load() keeps after it. A file that names other translation files
    // to load with it is refused: those would be read unchecked.
    static bool isWellFormed(const QByteArray &data);

    // Reads the file and loads it into translator when it is well formed; data then holds the
    // bytes the translator reads from, and must live as long as it. False for a missing,
    // oversized or damaged file, which the translator never sees.
    static bool load(QTranslator &translator, QByteArray &data, const QString &path);
};

#endif // ITRANSLATIONFILE_H
