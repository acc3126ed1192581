#ifndef PDFREADBACK_H
#define PDFREADBACK_H

// A written PDF read back with the poppler tools: pdfinfo for the page count and sizes, pdftoppm
// for the drawn pages, pdfimages for the embedded pictures.

#include <QtTest>

namespace PdfReadBack {

inline QString tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Whether pdfinfo, pdftoppm and pdfimages (poppler-utils) are there to read a document back.
inline bool available()
{
    return !tool("pdfinfo").isEmpty() && !tool("pdftoppm").isEmpty() && !tool("pdfimages").isEmpty();
}

inline QString run(const char *program, const QStringList &arguments)
{
    QProcess p;
    p.start(tool(program), arguments);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString info(const QString &pdf) { return run("pdfinfo", {pdf}); }

// -1 when pdfinfo cannot read the document.
inline int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Each page's size in points, in page order.
inline QList<QSizeF> pageSizes(const QString &pdf)
{
    const QString listed =
        run("pdfinfo", {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1000000"), pdf});
    QList<QSizeF> sizes;
    auto m = QRegularExpression(QStringLiteral("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts")).globalMatch(listed);
    while (m.hasNext()) {
        const QRegularExpressionMatch one = m.next();
        sizes << QSizeF(one.captured(1).toDouble(), one.captured(2).toDouble());
    }
    return sizes;
}

// Pages first .. last (0: to the end) rendered at dpi, in order.
inline QList<QImage> pages(const QString &pdf, int dpi, int first = 1, int last = 0)
{
    QTemporaryDir folder;
    QStringList arguments{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(first)};
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    run("pdftoppm", arguments << QStringLiteral("-png") << pdf << folder.filePath(QStringLiteral("page")));
    QList<QImage> rendered;
    const QDir dir(folder.path());
    for (const QString &f : dir.entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        rendered << QImage(dir.filePath(f));
    return rendered;
}

// Page n rendered at dpi; a null picture when there is no such page.
inline QImage page(const QString &pdf, int n, int dpi) { return pages(pdf, dpi, n, n).value(0); }

// The embedded pictures as pdfimages lists them, one row of fields each: page, num, type, width,
// height, color, comp, bpc, enc, ...
inline QList<QStringList> images(const QString &pdf)
{
    QList<QStringList> rows;
    const QStringList lines = run("pdfimages", {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2))
        rows << line.simplified().split(QLatin1Char(' '));
    return rows;
}

// The picture embedded in page n as it is stored (pdfimages -png); null when there is none.
inline QImage storedPicture(const QString &pdf, int n)
{
    QTemporaryDir folder;
    run("pdfimages", {QStringLiteral("-png"), QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                      QString::number(n), pdf, folder.filePath(QStringLiteral("picture"))});
    const QStringList found = QDir(folder.path()).entryList({QStringLiteral("picture-*.png")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QImage() : QImage(folder.filePath(found.first()));
}

} // namespace PdfReadBack

#endif // PDFREADBACK_H
