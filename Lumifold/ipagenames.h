#ifndef IPAGENAMES_H
#define IPAGENAMES_H

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

// The names of a document's page files: the one order in which a folder's pages are listed,
// paired, exported and printed, and the names of pages inserted after a page.
//
// Order: file names in natural order (numbers read as numbers, case ignored: page2 before
// page10), a name's clash counter "(n)" after the name without it, then the single page before
// the left page "-l" before the right page "-r", then the extension, so a spread's two pages
// stand together (a spread inserted from two files of two formats too); pages inserted after a
// page ("IMG-7-i0-l") follow that page and its partner. The order of two names never depends on
// the others: sort() and lessThan() agree.
class IPageNames
{
public:
    // Whether the page file a comes before b (their file names decide; folders are ignored).
    static bool lessThan(const QString &a, const QString &b);
    static void sort(QFileInfoList &files);
    static void sort(QStringList &paths);

    // The path without its file name's last extension (a dot in a folder name is no extension).
    static QString withoutExtension(const QString &path);
    // The name an inserted page is derived from: the page's path without its extension and
    // without a left-page mark at the end of the file name (folders keep theirs).
    static QString insertStem(const QString &pagePath);
    // stem + "-i" + n + mark + "." + extension (no dot without an extension).
    static QString insertName(const QString &stem, int n, const QString &mark, const QString &extension);
    // The first n from `from` to 99 for which the single page stem-i<n>.ext and both pages of a
    // spread (stem-i<n>-l.ext, stem-i<n>-r.rightExtension) are free: nothing there, not even a
    // dangling link. -1 when all are taken.
    static int freeInsertNumber(const QString &stem, const QString &extension, const QString &rightExtension,
                                int from = 0);
    // The stem, number and extension of a single inserted page's path (stem-i<n>.ext); false
    // for any other name.
    static bool parseInsertName(const QString &path, QString &stem, int &n, QString &extension);

    // The highest running number that a name prefix + "-" + number takes in the folder, whatever
    // follows it (page mark, inserted page, clash counter "(n)", extension); the prefix's case is
    // ignored, as in the order. Numbers longer than the setting holds (9 digits) are not counted.
    // -1 when none, or the folder cannot be read.
    static qlonglong highestRunningNumber(const QString &folder, const QString &prefix);
    // The number a new picture takes under naming rule 0 (next), 1 (next even) or 2 (next odd),
    // from the stored running number (the next for rule 0, the last used for 1 and 2): never at or
    // below `highest`, so a folder's pages keep their order whatever folder was used in between.
    static qlonglong nextRunningNumber(int rule, qlonglong stored, qlonglong highest);
};

#endif // IPAGENAMES_H
