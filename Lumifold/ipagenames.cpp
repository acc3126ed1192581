/*
 * Puts page files in one fixed order and works out names for inserted and newly numbered pages.
 * Both sorts and lessThan go through pageKey and keyLess, so a pair of names compares the same way
 * alone or in a list. The insert functions build and take apart names of the form stem-i<n>, and
 * the running-number functions read the highest number in a folder and choose the next. The file
 * system is only read: a number found free is not reserved.
 */
#include "ipagenames.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole string is the name.
QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Where a page stands: its name without extension, clash counter "(n)" and page mark, then the
// counter, the mark and the extension; the whole name last, so no two names tie.
struct PageKey
{
    QCollatorSortKey stem;
    qlonglong counter = 0;
    QCollatorSortKey suffix;
    int mark = 0; // 0 none, 1 left, 2 right
    QString name;
};

QCollator naturalCollator()
{
    // A named language: the C locale's collator compares code units and has no numeric mode.
    QCollator collator(QLocale(QLocale::English));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// "IMG-7-l(2).png" gives stem "IMG-7", mark 1, counter 2 and suffix "png". A name without a
// counter gets 0 and so stands before its "(1)".
PageKey pageKey(const QCollator &collator, const QString &path)
{
    // The first group is lazy so that a mark and a counter at the end are split off instead of
    // being swallowed by the stem. The mark is read only before the counter and in lower case:
    // "a(2)-l" has the stem "a(2)", and "a-L" is all stem.
    static const QRegularExpression parts(QStringLiteral("^(.*?)(?:-([lr]))?(?:\\((\\d+)\\))?$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QString name = fileNameOf(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts a hidden name, not an extension: ".png" is all stem.
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot + 1) : QString();
    const QRegularExpressionMatch m = parts.match(base);
    return PageKey{collator.sortKey(m.captured(1)),
                   m.captured(3).toLongLong(),
                   collator.sortKey(suffix),
                   m.captured(2).isEmpty() ? 0 : m.captured(2) == QLatin1String("l") ? 1 : 2,
                   name};
}

// The mark before the extension: a spread inserted from two files of two formats ("-i0-l.png",
// "-i0-r.jpg") stands together, by two names alone as among any others.
bool keyLess(const PageKey &a, const PageKey &b)
{
    if (const int d = a.stem.compare(b.stem))
        return d < 0;
    if (a.counter != b.counter)
        return a.counter < b.counter;
    if (a.mark != b.mark)
        return a.mark < b.mark;
    if (const int d = a.suffix.compare(b.suffix))
        return d < 0;
    // Reached by names that differ only in ways the collator ignores, such as "A.png" and "a.png";
    // plain comparison puts the capital first.
    return a.name < b.name;
}

// Builds the costly sort keys once per entry and sorts indexes into them, then copies the entries
// out in that order. Entries of the same file name in different folders are equal here, and
// std::sort promises no order between them.
template <typename List, typename PathOf>
void sortBy(List &list, PathOf pathOf)
{
    const QCollator collator = naturalCollator();
    std::vector<PageKey> keys;
    keys.reserve(size_t(list.size()));
    for (const auto &entry : list)
        keys.push_back(pageKey(collator, pathOf(entry)));
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int i, int j) { return keyLess(keys[size_t(i)], keys[size_t(j)]); });
    List sorted;
    sorted.reserve(list.size());
    for (int i : order)
        sorted.append(list.at(i));
    list = sorted;
}

bool taken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone; isSymLink still finds the
    // link, whose name is in use.
    return info.exists() || info.isSymLink();
}

} // namespace

bool IPageNames::lessThan(const QString &a, const QString &b)
{
    // Built once per thread, so repeated calls skip the setup and threads do not share a collator.
    static thread_local const QCollator collator = naturalCollator();
    return keyLess(pageKey(collator, a), pageKey(collator, b));
}

void IPageNames::sort(QFileInfoList &files)
{
    sortBy(files, [](const QFileInfo &f) { return f.fileName(); });
}

void IPageNames::sort(QStringList &paths)
{
    sortBy(paths, [](const QString &p) { return p; });
}

QString IPageNames::withoutExtension(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.left(dot) : path;
}

QString IPageNames::insertStem(const QString &pagePath)
{
    const int slash = pagePath.lastIndexOf(QLatin1Char('/'));
    QString stem = withoutExtension(pagePath);
    // The length test keeps a mark that is the whole name: "/d/a-l" becomes "/d/a", but "/d/-l"
    // stays, as its stem would be empty. A right mark is kept.
    if (stem.endsWith(QLatin1String("-l")) && stem.size() - 2 > slash + 1)
        stem.chop(2);
    return stem;
}

QString IPageNames::insertName(const QString &stem, int n, const QString &mark, const QString &extension)
{
    const QString name = stem + QStringLiteral("-i") + QString::number(n) + mark;
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

int IPageNames::freeInsertNumber(const QString &stem, const QString &extension, const QString &rightExtension,
                                 int from)
{
    // Stops at 99 because parseInsertName reads at most two digits. A negative start counts as 0,
    // and one above 99 gives -1.
    for (int n = std::max(0, from); n < 100; ++n) {
        if (!taken(insertName(stem, n, QString(), extension)) && !taken(insertName(stem, n, QStringLiteral("-l"), extension))
            && !taken(insertName(stem, n, QStringLiteral("-r"), rightExtension)))
            return n;
    }
    return -1;
}

// The greedy stem takes all but the last insert: "a-i1-i2.png" gives "a-i1" and 2. A page of an
// inserted spread, "a-i1-l.png", is refused, as the digits must end the name. On false the output
// arguments are left untouched.
bool IPageNames::parseInsertName(const QString &path, QString &stem, int &n, QString &extension)
{
    static const QRegularExpression inserted(QStringLiteral("^(.*)-i(\\d{1,2})$"));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? path.left(dot) : path;
    const QRegularExpressionMatch m = inserted.match(base);
    // Two before the digits is where "-i" begins; it must lie past the first character of the file
    // name, so "/d/-i3.png" with its empty stem is refused.
    if (!m.hasMatch() || m.capturedStart(2) - 2 <= slash + 1)
        return false;
    stem = m.captured(1);
    n = m.captured(2).toInt();
    extension = dot > slash ? path.mid(dot + 1) : QString();
    return true;
}

qlonglong IPageNames::highestRunningNumber(const QString &folder, const QString &prefix)
{
    // The number must be followed by the end of the name, "-", "." or "(": for the prefix "IMG",
    // "IMG-12-i0-l.png" counts as 12 and "IMG-12a.png" not at all. That also rejects ten digits
    // instead of reading their first nine.
    const QRegularExpression numbered(QStringLiteral("^") + QRegularExpression::escape(prefix)
                                          + QStringLiteral("-(\\d{1,9})(?:$|[-.(])"),
                                      QRegularExpression::CaseInsensitiveOption);
    qlonglong highest = -1;
    // Every name counts, hidden files and dangling links too: each is a name taken.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                     | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = numbered.match(name);
        if (m.hasMatch())
            highest = std::max(highest, m.captured(1).toLongLong());
    }
    return highest;
}

// With stored 5 and highest 9, rule 0 gives 10, rule 1 also 10 and rule 2 gives 11. Any rule other
// than 0 and 1 is handled as 2.
qlonglong IPageNames::nextRunningNumber(int rule, qlonglong stored, qlonglong highest)
{
    if (rule == 0)
        return std::max(stored, highest + 1);
    const qlonglong last = std::max(stored, highest);
    // Compared with 0, not 1, because the remainder of -1 is -1: with both inputs -1, last counts
    // as odd, and rule 1 gives 0 and rule 2 gives 1.
    const bool even = last % 2 == 0;
    if (rule == 1)
        return last + (even ? 2 : 1);
    return last + (even ? 1 : 2);
}
