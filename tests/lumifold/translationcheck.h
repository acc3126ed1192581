/*
 * Drives the running application through its real window and gathers texts that still hold Chinese
 * characters or don't fit their widget. The test object first reads the language's .ts file into
 * lookup tables; the page slots then open pages, panels and dialogs and pass them to scan(), which
 * hands texts to report() and cut(). Those two only note findings, so one run lists many at once,
 * and verifyNoFindings() at the end of a page slot turns the list into a failure and empties it.
 * Windows that block their opener are read through whenModal(), which has to be armed before the
 * opening call. Two further slots compare the .ts files with the sources through lupdate, and the
 * last one switches the language.
 */
#ifndef TRANSLATIONCHECK_H
#define TRANSLATIONCHECK_H

// The program in one language from start to finish: the translation file holds every text of
// the sources, and the real window with its three pages, dialogs, pop-ups, panels and message
// boxes shows no Chinese source text anywhere a user can read one, and no translated label or
// button too narrow for its text. A finding names the source text with its context, or the
// widget whose text never went through the translation.
// With LUMIFOLD_SHOT_DIR set, every window visited is saved there as a PNG for a look.

#include <QtTest>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QXmlStreamReader>

#include <functional>

#include "apptestmain.h"
#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/ifileswidget.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/document/iocrlangwidget.h"
#include "customui/ibasewidget.h"
#include "customui/icustomwidget.h"
#include "customui/iedittitle.h"
#include "customui/ihotkeylineedit.h"
#include "customui/isettingframe.h"
#include "customui/itimemsgbox.h"
#include "customui/itoolbutton.h"
#include "customui/scanner/iautopreviewframe.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannertypeframe.h"
#include "customui/visualizer/icaptureframe.h"
#include "customui/visualizer/ispotlightwidget.h"
#include "customui/visualizer/ivideorecordframe.h"
#include "customui/visualizer/ivisualizer.h"
#include "customui/visualizer/ivisualizertypeframe.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

namespace translationcheck {

// One Han character is enough: "PDF文件" counts, "PDF" and an empty text do not. Full-width
// punctuation belongs to Unicode's common script, so a text with nothing but that does not count
// either.
inline bool hasHan(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

// One message of a .ts file with the context it stands in. The file checks take it as finished
// when `type` is empty and `translation` is not.
struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

// Reads the file in one forward pass. A file that cannot be opened gives an empty list, and a
// parse error ends the loop with the messages read so far, so callers that depend on the content
// check the list's size.
inline QList<Message> readTs(const QString &path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // A context's name stands before its messages, so it is kept here and copied into the
            // messages that follow until the next name.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starting from a fresh Message keeps the source or type of the previous entry from
            // leaking into this one.
            m = Message{context, QString(), QString(), QString()};
        } else if (xml.name() == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            m.translation = xml.readElementText();
            // The entry is stored when its translation has been read, which relies on the source
            // standing before the translation. A message without a translation element is not
            // listed.
            messages << m;
        }
    }
    return messages;
}

// TEST_DATA_DIR must be a string literal set by the build, as it is joined to the rest at compile
// time. cleanPath() then resolves the two steps up: "/a/tests/data" leads to "/a/Lumifold".
inline QString sourceDir() { return QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../Lumifold")); }

// The "%1"-style arguments a text uses, so a translation cannot drop or invent one.
inline QStringList arguments(const QString &text)
{
    QStringList found;
    // One digit is matched, so "%12" yields "%1". Repeated arguments are kept: a source that uses
    // %1 twice needs it twice in the translation.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    // Sorted because word order differs between languages: "%2 of %1" and "%1: %2" both give %1,
    // %2 and so compare equal.
    found.sort();
    return found;
}

// The slots share one window and Qt Test runs them in the order they are declared, so a slot has
// to leave pages, modes and hooks in a state the next one can start from.
class TranslationCheck : public QObject
{
    Q_OBJECT
public:
    TranslationCheck(IApplication *app, const QString &langId) : m_app(app), m_langId(langId)
    {
        // The tables come from the .ts file in the source tree, not from the loaded .qm. One
        // source text can occur in several contexts, hence a list for each. If the file cannot be
        // read the tables stay empty, which also leaves no label or button text to measure;
        // fileTranslatesEverySourceText() fails in that case because its copy of the same file
        // fails.
        for (const Message &m : readTs(sourceDir() + "/lang/" + langId + ".ts")) {
            m_contexts[m.source] << m.context;
            m_translations << m.translation;
        }
        const QStringList fonts = QFontDatabase().families();
        // Font lists show family names as the system gives them, and these may be Chinese in a
        // translated program too. They are collected here so that report() can let them pass.
        m_fontNames = QSet<QString>(fonts.begin(), fonts.end());
        m_fontNames << g_watermark_font_name;
    }

    // Run before the window exists: the settings file names the language, as after a restart.
    static void chooseLanguage(IApplication *app, const QString &langId)
    {
        // The temporary QSettings is destroyed at the end of this statement and its destructor
        // writes the file, so the new value is on disk before loadLanguage() runs.
        QSettings(IConfigureService::settingsFilePath(), QSettings::IniFormat).setValue("lang/langid", langId);
        loadLanguage(app);
    }

private:
    IApplication *m_app;
    QString m_langId;
    // Source text to the contexts it occurs in; report() uses it to tell a missed translation from
    // a text the .ts file does not know.
    QHash<QString, QStringList> m_contexts;
    QSet<QString> m_fontNames;
    // Limits the width checks in scan() to texts from the .ts file, so a long file name in a
    // narrow label is no finding.
    QSet<QString> m_translations;
    QStringList m_findings;
    // Unlike m_findings this is not emptied between pages: a finding on a widget that several
    // pages show is listed once, under the first page that met it.
    QSet<QString> m_reported;
    int m_shot = 0;

    // May still be null at the start; initTestCase() waits for the window, and Qt Test runs no
    // further slot when that wait fails.
    MainFrame *frame() const { return m_app->mainFrame(); }

    // Sorts a Chinese text into one of three findings. If the whole text is a source, its
    // translation was missed. If it merely contains sources, as "1. 扫描仪" contains "扫描仪", it was
    // put together from untranslated parts. Otherwise the .ts file knows nothing of it.
    void report(const QString &shown, const QString &where)
    {
        // Rich text names its font in markup: only what it shows counts.
        const QString text = Qt::mightBeRichText(shown) ? QTextDocumentFragment::fromHtml(shown).toPlainText() : shown;
        // The Han test works for both target languages without knowing the expected wording. The
        // font exception compares the whole text, so a font name inside a longer sentence is still
        // reported.
        if (!hasHan(text) || m_fontNames.contains(text))
            return;
        QString what;
        if (m_contexts.contains(text)) {
            what = QStringLiteral("untranslated \"%1\" (context %2)").arg(text, m_contexts.value(text).join(", "));
        } else {
            QStringList parts;
            // Walks the whole table because several sources may sit in one text; a short source
            // that is part of a longer one is listed beside it.
            for (auto it = m_contexts.cbegin(); it != m_contexts.cend(); ++it)
                if (text.contains(it.key()))
                    parts << QStringLiteral("\"%1\" (context %2)").arg(it.key(), it.value().join(", "));
            what = parts.isEmpty() ? QStringLiteral("\"%1\" is not a translated text").arg(text)
                                   : QStringLiteral("\"%1\" holds untranslated %2").arg(text, parts.join(", "));
        }
        const QString line = what + " in " + where;
        // The line includes the place, so the same text in two different widgets counts as two
        // findings while a second scan of one widget adds nothing.
        if (!m_reported.contains(line)) {
            m_reported << line;
            m_findings << line;
        }
    }

    // Only records the finding; the caller has already compared the widths, since the room for
    // text is worked out differently for labels, buttons and number fields.
    void cut(const QString &text, const QString &where)
    {
        const QString line = QStringLiteral("\"%1\" is cut in %2").arg(text, where);
        if (!m_reported.contains(line)) {
            m_reported << line;
            m_findings << line;
        }
    }

    // Names the widget and up to three of its ancestors, outermost first, with object names where
    // set, as in "QDialog > QWidget > QFrame#panel > QLabel". That is usually enough to find a
    // widget that has no object name itself.
    static QString describe(QWidget *w)
    {
        QStringList path;
        for (QWidget *p = w; p && path.size() < 4; p = p->parentWidget())
            path.prepend(QString::fromLatin1(p->metaObject()->className())
                         + (p->objectName().isEmpty() ? QString() : "#" + p->objectName()));
        return path.join(" > ");
    }

    // Every text of the window and its children, hidden ones included (a panel shown later
    // already holds its texts).
    void scan(QWidget *root)
    {
        // findChildren() returns descendants at every depth but not the root, which is therefore
        // put in front. Dialogs parented to a widget below the root are reached as well, open or
        // not.
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (QWidget *w : widgets) {
            const QString where = describe(w);
            report(w->windowTitle(), where + " (window title)");
            report(w->toolTip(), where + " (tooltip)");
            report(w->statusTip(), where + " (status tip)");
            report(w->whatsThis(), where + " (what's this)");
            for (QAction *a : w->actions()) {
                report(a->text(), where + " (action)");
                report(a->toolTip(), where + " (action tooltip)");
            }
            if (auto *l = qobject_cast<QLabel *>(w)) {
                report(l->text(), where);
                // Widths are compared on visible labels because a hidden one may not have been
                // laid out yet. A label that wraps can break its text over lines, so one line's
                // width says nothing there. Example: a text 95 pixels wide in a contents width of
                // 80 is cut.
                if (l->isVisible() && !l->wordWrap() && m_translations.contains(l->text())
                    && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                    cut(l->text(), where);
            }
            if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                report(b->text(), where);
                auto *tool = qobject_cast<QToolButton *>(w);
                if (b->isVisible() && m_translations.contains(b->text())
                    // An icon-only tool button without an icon shows its text.
                    && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                    && b->fontMetrics().horizontalAdvance(b->text()) > b->width())
                    cut(b->text(), where);
            }
            if (auto *b = qobject_cast<IToolButton *>(w))
                report(b->getButtonTxt(), where);
            if (auto *c = qobject_cast<ICustomWidget *>(w))
                report(c->title(), where + " (title strip)");
            if (auto *c = qobject_cast<IBaseWidget *>(w))
                report(c->title(), where + " (title strip)");
            // A number field shows its largest value with its translated unit whole.
            if (auto *box = qobject_cast<QSpinBox *>(w); box && box->isVisible() && m_translations.contains(box->suffix())) {
                // Measures the widest value and not the current one: a box showing "5 sec" with a
                // maximum of 999 is measured as "999 sec".
                const QString widest = box->prefix() + QString::number(box->maximum()) + box->suffix();
                const auto *edit = box->findChild<QLineEdit *>();
                // Four pixels of the field's contents width are held back: at 60 pixels a text of
                // 57 is cut and one of 56 still fits.
                if (edit && edit->fontMetrics().horizontalAdvance(widest) > edit->contentsRect().width() - 4)
                    cut(widest, where);
            }
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                report(e->text(), where);
                report(e->placeholderText(), where + " (placeholder)");
            }
            if (auto *c = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < c->count(); ++i)
                    report(c->itemText(i), where + " (item)");
            if (auto *t = qobject_cast<QTabBar *>(w))
                for (int i = 0; i < t->count(); ++i)
                    report(t->tabText(i), where + " (tab)");
            // Item texts live in the model and not in child widgets. The loop reads the first
            // column of the rows directly under the view's root, so deeper levels of a tree are
            // not visited.
            if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model() && !qobject_cast<QComboBox *>(w->parentWidget()))
                for (int r = 0; r < v->model()->rowCount(v->rootIndex()); ++r) {
                    const QModelIndex i = v->model()->index(r, 0, v->rootIndex());
                    report(i.data(Qt::DisplayRole).toString(), where + " (item)");
                    report(i.data(Qt::ToolTipRole).toString(), where + " (item tooltip)");
                }
            // Scene items are not widgets, so findChildren() does not reach them. The casts are
            // dynamic_cast because QGraphicsItem is no QObject and qobject_cast cannot work on it.
            if (auto *v = qobject_cast<QGraphicsView *>(w); v && v->scene())
                for (QGraphicsItem *item : v->scene()->items()) {
                    if (auto *t = dynamic_cast<QGraphicsTextItem *>(item))
                        report(t->toPlainText(), where + " (scene text)");
                    if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(item))
                        report(t->text(), where + " (scene text)");
                    report(item->toolTip(), where + " (scene tooltip)");
                }
        }
        shoot(root);
    }

    // Does nothing for a hidden window or without the variable. The number rises with each picture
    // over the whole run, so the files sort in the order of the visit: the seventh picture of a
    // dialog in the English run is named "1033_07_QDialog.png".
    void shoot(QWidget *w)
    {
        const QString dir = qEnvironmentVariable("LUMIFOLD_SHOT_DIR");
        if (dir.isEmpty() || !w->isVisible())
            return;
        QDir().mkpath(dir);
        w->grab().save(QStringLiteral("%1/%2_%3_%4.png")
                           .arg(dir, m_langId)
                           .arg(++m_shot, 2, 10, QLatin1Char('0'))
                           .arg(QString::fromLatin1(w->metaObject()->className())));
    }

    void verifyNoFindings(const char *what)
    {
        // The list is copied and emptied before the check because a failing QVERIFY2 returns at
        // once; otherwise this page's findings would be blamed on the next page too. It returns
        // from this function and not from the slot, so the call belongs at the end of a slot.
        const QStringList findings = m_findings;
        m_findings.clear();
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("%1 in language %2:\n  %3")
                                                    .arg(QString::fromLatin1(what), m_langId, findings.join("\n  "))));
    }

    // Runs `inside` once a modal window other than the one now on top is up, then closes it.
    // Call before the call that opens the window and blocks.
    void whenModal(std::function<void(QWidget *)> inside)
    {
        // Taken now, when the call is armed, and not when the timer fires. That makes nesting
        // work: armed from within the settings dialog, it waits for a window other than that
        // dialog.
        QWidget *outer = QApplication::activeModalWidget();
        // The timer fires once events are processed again, which is inside the event loop of the
        // blocking call that follows. `inside` is captured by value as this function has returned
        // by then.
        QTimer::singleShot(0, this, [this, outer, inside] {
            QWidget *modal = nullptr;
            QElapsedTimer waited;
            waited.start();
            // The window may come up a little later than the timer, so it is polled every 10 ms
            // for up to 10 seconds, with events still processed in between.
            while (waited.elapsed() < 10000
                   && (!(modal = QApplication::activeModalWidget()) || modal == outer))
                QTest::qWait(10);
            if (!modal || modal == outer) {
                // Recorded as a finding because a failing check here would leave the lambda alone;
                // verifyNoFindings() then fails the page.
                m_findings << QStringLiteral("no modal window came up");
                return;
            }
            QTest::qWait(50);
            // `inside` may close the window, and closing can delete it. The guard turns null in
            // that case, so the window is not touched again.
            QPointer<QWidget> guard(modal);
            inside(modal);
            if (!guard || !guard->isVisible())
                return;
            // Without this the blocking call would not return and the test would hang. reject()
            // ends a dialog's exec() with a refusal; other windows are simply closed.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
    }

    void scanToast()
    {
        // No toast may have been created yet, and then there is nothing to read. One that has
        // already faded is still read, as scan() takes hidden widgets too.
        if (ITimeMsgBox *toast = ITimeMsgBox::instance())
            scan(toast);
    }

    // The file-adjust page's messages: a replacement whose new name is taken, a copy that
    // fails, and a spread replaced by one file.
    void fileAdjustMessages(IDocument *document, const QTemporaryDir &dir)
    {
        IFilesWidget *panel = document->rightBar()->batchFrame()->filesWidget();
        IImgList *list = document->listWidget();
        const QList<QStringList> entries = list->getAllPath(false);
        // The actions work on the one checked page: with every page checked they say so.
        const auto checkOnly = [list](int row) {
            for (int i = 0; i < list->count(); ++i)
                list->listItem(i)->setSelect(i == row);
        };
        QTRY_VERIFY(panel->isVisible() && panel->isEnabled());
        // The checks are remembered here and put back at the end, because documentPage() goes on
        // with the same list.
        const QList<int> checked = list->checkedRows();
        for (int i = 0; i < list->count(); ++i)
            list->listItem(i)->setSelect(false);
        // First message: no page is checked when the button is clicked. The handler is armed
        // before the click, since the click does not return until the message is closed.
        whenModal([this](QWidget *w) { scan(w); });
        panel->button(0)->click();
        for (int row = 0; row < entries.size(); ++row)
            if (entries.at(row).value(0) == dir.filePath("page.png"))
                checkOnly(row);
        // Creates page.jpg beside page.png, so replacing page.png with that file meets a name that
        // is already taken.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QVERIFY(picture.save(dir.filePath("page.jpg")));
        QStringList chosen = {dir.filePath("page.jpg")};
        // The hook stands in for the file dialog and reads `chosen` by reference, so assigning to
        // it further down changes what the next click picks. For the same reason the hook must not
        // outlive this function's locals.
        IDocument::hooks().chooseFiles = [&chosen] { return chosen; };
        whenModal([this](QWidget *w) { scan(w); });
        panel->button(2)->click();
        // No such file is ever written, which is what makes the copy fail and its message appear.
        chosen = QStringList{dir.filePath("missing.png")};
        whenModal([this](QWidget *w) { scan(w); });
        panel->button(3)->click();
        const int row = list->currentRow();
        // Adds an entry with two pictures, left and right, which is then the last row and the one
        // checked. The single path still in `chosen` is offered as its replacement. The answer
        // comes as a toast that blocks nothing, so it is waited for and not handled by
        // whenModal().
        list->insertItemx(picture, dir.filePath("spread-l.png"), picture, dir.filePath("spread-r.png"));
        checkOnly(list->count() - 1);
        panel->button(2)->click();
        QTRY_VERIFY(ITimeMsgBox::instance() && ITimeMsgBox::instance()->isVisible());
        scanToast();
        list->setCurrentRow(row);
        // No row has the number -1, so this clears all the checks before the remembered ones are
        // set again.
        checkOnly(-1);
        for (int i : checked)
            list->listItem(i)->setSelect(true);
        IDocument::resetHooks();
    }

    // A text on the board picked with the select tool shows its menu under it.
    void textMenu(IVisualizer *visualizer)
    {
        IBoard *board = visualizer->board();
        visualizer->slBoardToolBarClick(true, 0);
        // Kept to prove at the end that the menu's delete button removed the text and the slide
        // has as many elements as before.
        const int elements = board->currentSlide()->elements().size();
        auto *text = new ITextElement(QStringLiteral("Text"));
        text->setPos(board->videoEleBoundingRect().center());
        board->currentSlide()->add(text);
        // The click needs view coordinates and goes to the viewport, because that is the widget in
        // a QGraphicsView that receives mouse events. The text's own centre is used since setPos()
        // places its origin and not its middle.
        const QPoint at = board->mapFromScene(text->sceneBoundingRect().center());
        QTest::mouseClick(board->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        auto *frame = dynamic_cast<ICommonTextElementFrame *>(board->sceneElementFrame());
        QVERIFY(frame);
        QTRY_VERIFY(frame->menuWidget()->isVisible());
        QVERIFY(frame->copyButton()->isVisible() && frame->deleteButton()->isVisible());
        scan(this->frame());
        frame->deleteButton()->click();
        QCOMPARE(board->currentSlide()->elements().size(), elements);
    }

    // Switches pages the way a user does, by the title bar's button. The short wait lets the
    // switch begin; callers still wait until the page is visible.
    void showPage(int button)
    {
        QTest::mouseClick(frame()->editTitle()->button(button), Qt::LeftButton);
        QTest::qWait(100);
    }

    // The language's .ts file as scripts/update-translations.sh would refresh it now.
    static QList<Message> refreshedTs(const QString &langId)
    {
        // Works on a copy in a temporary folder, so the source tree stays as it is. Each failure
        // on the way returns an empty list, which the callers catch with their minimum number of
        // messages.
        QString lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"));
        if (lupdate.isEmpty())
            lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"), {QStringLiteral("/usr/lib/qt5/bin")});
        if (lupdate.isEmpty())
            return {};
        QTemporaryDir dir;
        const QString ts = dir.filePath(langId + ".ts");
        if (!QFile::copy(sourceDir() + "/lang/" + langId + ".ts", ts))
            return {};
        // QFile::copy() carries over the permissions of the original, so a copy from a read-only
        // source tree has to be made writable before lupdate can update it.
        QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
        QProcess process;
        process.setWorkingDirectory(sourceDir());
        // Run from the source folder so that "." covers it. Texts new in the sources are added as
        // unfinished entries, which the callers look for, and -no-obsolete drops entries whose
        // text is gone from the sources.
        process.start(lupdate, {"-silent", "-no-obsolete", "-locations", "none", "-extensions", "cpp,h", ".", "-ts", ts});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning() << process.readAllStandardError();
            return {};
        }
        return readTs(ts);
    }

private slots:
    void initTestCase()
    {
        // The .qm files are expected in "lang" beside the test executable: one for the program's
        // own texts and one for those of Qt.
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/lang/" + m_langId + ".qm"));
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/lang/qt_" + m_langId + ".qm"));
        QCOMPARE(g_software_langid, m_langId);
        QTRY_VERIFY(frame() && frame()->isVisible());
    }

    // The translation file holds every text the sources pass through the translation (as
    // scripts/update-translations.sh would refresh it), each translated, keeping its arguments.
    void fileTranslatesEverySourceText()
    {
        const QList<Message> messages = refreshedTs(m_langId);
        // An empty list would pass the loop below without a single complaint, so the size is
        // checked first.
        QVERIFY2(messages.size() > 250, "lupdate (qttools5-dev-tools) is needed and must refresh the file");
        QStringList missing;
        for (const Message &m : messages) {
            const QString name = QStringLiteral("\"%1\" (context %2)").arg(m.source, m.context);
            // The tests form a chain, so a message is listed once, with the first thing that
            // applies. A source "第%1页" translated as "Page" gets as far as the last test: %1
            // against no arguments.
            if (!m.type.isEmpty() || m.translation.isEmpty())
                missing << "untranslated " + name;
            else if (hasHan(m.translation))
                missing << "Chinese translation of " + name;
            else if (arguments(m.source) != arguments(m.translation))
                missing << "arguments differ in " + name + ": \"" + m.translation + "\"";
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));

        // The built file is loaded and in use; so are Qt's own texts.
        QVERIFY(QCoreApplication::translate("IEditTitle", "扫描仪") != QString::fromUtf8("扫描仪"));
        // Tested in the Russian run alone because the English translation of "Cancel" is the same
        // word, which would look right even with Qt's file not loaded.
        if (m_langId == QLatin1String("1049"))
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
    }

    // The Chinese file keeps the Chinese sources but translates every English-source text
    // (names such as "PDF" are finished as they are). Checked in the English run only.
    void chineseTranslatesEnglishSources()
    {
        // The 2052 file does not depend on the language of the run, so one run is enough.
        if (m_langId != QLatin1String("1033"))
            QSKIP("checked in the English run");
        const QList<Message> messages = refreshedTs(QStringLiteral("2052"));
        QVERIFY2(messages.size() > 250, "lupdate (qttools5-dev-tools) is needed and must refresh the file");
        QStringList missing;
        for (const Message &m : messages) {
            const QString name = QStringLiteral("\"%1\" (context %2)").arg(m.source, m.context);
            if (hasHan(m.source)) {
                // A Chinese source may stay unfinished, since the program then shows the source
                // itself. Once marked finished, its translation has to equal the source.
                if (m.type.isEmpty() && m.translation != m.source)
                    missing << "Chinese source translated: " + name;
            } else if (!m.type.isEmpty() || m.translation.isEmpty()) {
                missing << "untranslated " + name;
            } else if (arguments(m.source) != arguments(m.translation)) {
                missing << "arguments differ in " + name + ": \"" + m.translation + "\"";
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));
    }

    void scannerPage()
    {
        showPage(IEditTitle::BUTTON_SCANNER);
        IScanner *scanner = frame()->scanner();
        QTRY_VERIFY(scanner->isVisible());
        scan(frame());
        scanToast();

        // The button's slot is called directly and opens a modal window, so the handler is armed
        // first. The same pairing is used for the automatic and timed scans below.
        whenModal([this](QWidget *w) { scan(w); });
        scanner->slRightBarButtonClick(false, 9);

        scanner->slRightBarButtonClick(true, 11);
        QTRY_VERIFY(scanner->scannerTypeFrame()->isVisible());
        scan(scanner->scannerTypeFrame());
        scanner->slRightBarButtonClick(false, 11);

        whenModal([this](QWidget *w) { scan(w); });
        scanner->scanner(ISCANNER_TYPE_AUTO);
        whenModal([this](QWidget *w) { scan(w); });
        scanner->scanner(ISCANNER_TYPE_TIMER);

        // A scan kept for a look before it is saved.
        g_scanner_auto_preview = true;
        g_scanner_mode = ISCANNER_MODE_DOCUMENT;
        QImage page(800, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        scanner->slScannerImage(page, QDir::temp().filePath("translation-preview.jpg"), QImage(), QString());
        QTRY_VERIFY(scanner->autoPreviewFrame() && scanner->autoPreviewFrame()->isVisible());
        // Stopped so that the timer cannot run out while the frame is being read and photographed.
        scanner->autoPreviewFrame()->autoSaveTimer()->stop();
        scan(scanner->autoPreviewFrame());
        scanner->autoPreviewFrame()->hide();
        // Switched off again so that later scans are not held back for a preview.
        g_scanner_auto_preview = false;
        verifyNoFindings("scanner page");
    }

    void documentPage()
    {
        showPage(IEditTitle::BUTTON_DOCUMENT);
        IDocument *document = frame()->document();
        QTRY_VERIFY(document->isVisible());
        // Deleting with nothing chosen says so.
        document->slImgListButtonClick(false, 2);
        scanToast();
        // One page in the list, chosen, opens the top bar.
        QTemporaryDir dir;
        QImage page(400, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        // The page has to exist as a file because addImages() is given paths.
        QVERIFY(page.save(dir.filePath("page.png")));
        document->addImages({dir.filePath("page.png")});
        QTRY_VERIFY(document->listWidget()->count() > 0);
        document->slImgListButtonClick(true, 3);
        QTRY_VERIFY(document->topBar()->isEnabled());
        scan(frame());
        // Each batch panel, the file-adjust page first, then back to the list.
        for (int id = 0; id <= 8; ++id) {
            QTRY_VERIFY(document->topBar()->isEnabled());
            document->topBar()->button(id)->click();
            // For these nine buttons the button's number equals the index of the panel it opens,
            // so the loop can wait for the panel by the same number.
            QTRY_COMPARE(document->batchPageIndex(), id);
            scan(frame());
            if (id == 0)
                fileAdjustMessages(document, dir);
        }
        QTRY_VERIFY(document->topBar()->isEnabled());
        document->topBar()->button(12)->click();
        // The loop ended on panel 8, so index 0 shows that the button really led back.
        QTRY_COMPARE(document->batchPageIndex(), 0);
        // Batch printing, in its own dialog.
        whenModal([this](QWidget *w) { scan(w); });
        document->topBar()->button(9)->click();
        // Deleting the chosen page asks first (answered no here).
        whenModal([this](QWidget *w) { scan(w); });
        document->slImgListButtonClick(false, 2);
        // The recognition-language picker.
        IOcrLangWidget picker(m_app, frame());
        scan(&picker);
        verifyNoFindings("document page");
    }

    void visualizerPage()
    {
        showPage(IEditTitle::BUTTON_VISUALIZER);
        IVisualizer *visualizer = frame()->visualizer();
        QTRY_VERIFY(visualizer->isVisible());
        scan(frame());
        scanToast();
        // Tool panels, the photo/recording choice, reading aid, spotlight and area preview.
        for (int flag : {2, 3, 4, 6, 7, 13, 11, 14, 15}) {
            visualizer->slBoardToolBarClick(true, flag);
            QTest::qWait(50);
            scan(frame());
            // Some panels may be windows of their own and not children of the main window, so the
            // visible top-level widgets are scanned as well.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != frame())
                    scan(w);
            if (flag == 13 && visualizer->typeFrame()->isVisible()) {
                scan(visualizer->typeFrame());
                // Recording relabels the large button.
                visualizer->typeFrame()->button(1)->click();
                scan(frame());
                // Back to the photo choice, so the flags that follow meet the large button in its
                // usual state.
                visualizer->typeFrame()->button(0)->click();
            }
        }
        visualizer->slBoardToolBarClick(false, 15);
        if (visualizer->spotlight())
            visualizer->spotlight()->hide();
        textMenu(visualizer);
        // The screenshot frame over the picture.
        visualizer->slBoardToolBarClick(true, 9);
        QTRY_VERIFY(visualizer->captureFrame() && visualizer->captureFrame()->isVisible());
        scan(frame());
        visualizer->captureFrame()->setFrameVisible(false);
        // The recording frame while it is placed, then with the bar it shows while recording.
        visualizer->slBoardToolBarClick(true, 13);
        // Recording has to be chosen first: it decides that the large button, number 12, brings up
        // the recording frame.
        visualizer->typeFrame()->button(1)->click();
        visualizer->slBoardToolBarClick(false, 12);
        IVideoRecordFrame *recording = visualizer->videoRecordFrame();
        QTRY_VERIFY(recording && recording->isVisible());
        scan(frame());
        // The bar shown during a recording is switched on by hand, so its texts can be read
        // without recording anything. Afterwards both the bar and the frame are hidden and the
        // photo choice is restored.
        recording->setButtonsVisible(false);
        recording->setVideoButtonsVisible(true);
        scan(frame());
        recording->setVideoButtonsVisible(false);
        recording->setFrameVisible(false);
        visualizer->slBoardToolBarClick(true, 13);
        visualizer->typeFrame()->button(0)->click();
        // The box that announces a finished recording.
        IVideoRecordFrame::hooks().exec = [this](QDialog *box) {
            // Replaces the blocking exec() of the box, so it is shown, read and hidden in place
            // and whenModal() is not needed.
            box->show();
            QTest::qWait(50);
            scan(box);
            box->hide();
            return 0;
        };
        IVideoRecordMsgBox finished(frame());
        finished.setFrameVisible(true, QDir::temp().filePath("recording.mp4"));
        IVideoRecordFrame::resetHooks();
        verifyNoFindings("visualizer page");
    }

    void settingsDialog()
    {
        ISettingFrame *settings = frame()->settingFrame();
        // The whole walk through the pages runs inside the dialog's own event loop; when this
        // lambda ends, whenModal() closes the dialog and the click that opened it can return.
        whenModal([this, settings](QWidget *w) {
            for (int page = 0; page < settings->pages()->count(); ++page) {
                // A page without a navigation button is still reached by setting the index below.
                if (QToolButton *nav = settings->navigationButton(page))
                    nav->click();
                settings->pages()->setCurrentIndex(page);
                QTest::qWait(30);
                scan(w);
            }
            // The hot-key dialog over it.
            settings->navigationButton(4)->click();
            // Armed while the settings dialog is the active modal window, so it waits for the
            // hot-key dialog on top of it. The signal then stands for a click on the field.
            whenModal([this](QWidget *hotkey) { scan(hotkey); });
            emit settings->hotkeyEdit()->sgClicked();
            // The restart question of a language change, answered no.
            settings->navigationButton(0)->click();
            auto *box = settings->pages()->widget(0)->findChild<QComboBox *>();
            whenModal([this](QWidget *question) { scan(question); });
            // Picks another entry whichever one is current, which brings up the question. As the
            // answer is no, the box has to be back on the running language afterwards.
            box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
            QCOMPARE(box->currentData().toString(), m_langId);
        });
        QTest::mouseClick(frame()->editTitle()->button(IEditTitle::BUTTON_SETTING), Qt::LeftButton);
        QTRY_VERIFY(!settings->isVisible());
        verifyNoFindings("settings dialog");
    }

    // Choosing the other language and confirming restarts the program, which then starts in it.
    void languageSwitchTakesEffectAfterRestart()
    {
        // This slot leaves the other language loaded while m_langId and the tables still belong to
        // the first one, so a slot that compares texts must not be placed after it.
        const QString other = m_langId == QLatin1String("1049") ? QStringLiteral("1033") : QStringLiteral("1049");
        const QString otherScanner = other == QLatin1String("1049") ? QString::fromUtf8("Сканер")
                                                                   : QStringLiteral("Scanner");
        QStringList restarted;
        ISettingFrame::hooks().ask = [](const QString &, IMsgBox::_ButtonsType, QWidget *) {
            return QMessageBox::Ok;
        };
        // Notes the program and starts nothing, or a second instance would run beside the test.
        // Returning true reports a successful start. The hook writes to a local list, so it is
        // reset at the end of the slot.
        ISettingFrame::hooks().startDetached = [&](const QString &program, const QStringList &, const QString &) {
            restarted << program;
            return true;
        };
        ISettingFrame *settings = frame()->settingFrame();
        // Armed before setFrameVisible(), which may not return while the dialog is open. The entry
        // is found by its language id and not by the name shown.
        QTimer::singleShot(0, this, [settings, other] {
            QTRY_VERIFY(settings->isVisible());
            auto *box = settings->pages()->widget(0)->findChild<QComboBox *>();
            box->setCurrentIndex(box->findData(other));
        });
        settings->setFrameVisible(true);
        QTRY_COMPARE(restarted.size(), 1);
        // Read through a new QSettings object, so the check covers what the settings dialog stored
        // and what a restarted program would find.
        QCOMPARE(QSettings(IConfigureService::settingsFilePath(), QSettings::IniFormat).value("lang/langid").toString(),
                 other);

        // The new process reads the file and loads the other language.
        chooseLanguage(m_app, other);
        QCOMPARE(g_software_langid, other);
        QCOMPARE(QCoreApplication::translate("IEditTitle", "扫描仪"), otherScanner);
        ISettingFrame::resetHooks();
    }
};

inline int run(int argc, char **argv, const char *langId)
{
    // The callback gets the application, loads the language and only then creates the test object,
    // so the window comes up translated. `langId` is captured as a pointer and has to stay valid
    // until the callback has run, which a string literal does.
    return runInApplication(argc, argv, [langId](IApplication *app) {
        TranslationCheck::chooseLanguage(app, QString::fromLatin1(langId));
        return std::make_unique<TranslationCheck>(app, QString::fromLatin1(langId));
    });
}

} // namespace translationcheck

#endif // TRANSLATIONCHECK_H
